#pragma once
// What every Quarrow program's command line has besides its own options: --version, and its manual
// page written from the same option table as --help (so that the two cannot drift apart).
#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

namespace cli {

struct ManPage {
  std::string name;     // the program: "quarrow-server"
  int section = 6;      // 6 games, 8 system services
  std::string summary;  // the line under NAME
  std::string description;
  // Further sections (FILES, ENVIRONMENT, ...), each a list of (term, text) entries; an empty term
  // makes a plain paragraph.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
  std::vector<std::string> seeAlso;  // "quarrow(6)"
};

// "quarrow-server 1.2.0"
std::string versionLine(const std::string& program);

// Adds --version and the hidden --man-page (which prints the page in roff and exits) to app.
void addProgramFlags(CLI::App& app, const ManPage& page);

// The page in roff (man(7)): NAME, SYNOPSIS, DESCRIPTION, OPTIONS from app's options, then the rest.
std::string manPage(const CLI::App& app, const ManPage& page);

}  // namespace cli
