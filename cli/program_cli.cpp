/*
 * Builds a program's version line and its manual page from a CLI11 app and the texts the caller
 * supplies. addProgramFlags hangs both on the app as options; the hidden one calls manPage during
 * parsing and ends the run by throwing. manPage writes the page from top to bottom, passing names,
 * descriptions and defaults through roff() so that they are not read as formatting.
 */
#include "cli/program_cli.h"

#include <iostream>
#include <sstream>

#include "quarrow_version.h"

namespace cli {
namespace {

// Text as roff shows it: backslashes and hyphens escaped, no line starting with a control character.
std::string roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    // A dot or quote that opens a line would be taken as a roff request; the zero-width \& before
    // it keeps it text, so ".conf" becomes "\&.conf".
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    lineStart = c == '\n';
  }
  return out;
}

// "--listen TEXT" as the page shows the option: its names bold, its value's kind in italics.
std::string optionTerm(const CLI::Option& o) {
  std::string term;
  auto add = [&](const std::string& n) {
    if (!term.empty()) term += ",";
    term += "\\fB" + roff(n) + "\\fR";
  };
  // CLI11 keeps names without their dashes, so they are put back here: p and port give
  // "\-p,\-\-port", each name in bold.
  for (const auto& s : o.get_snames()) add("-" + s);
  for (const auto& l : o.get_lnames()) add("--" + l);
  // An option that may stand without a value, as a flag does, shows its names alone.
  if (o.get_expected_min() != 0 && !o.get_type_name().empty())
    term += " \\fI" + roff(o.get_type_name()) + "\\fR";
  return term;
}

}  // namespace

std::string versionLine(const std::string& program) {
  return program + " " + QUARROW_VERSION;
}

void addProgramFlags(CLI::App& app, const ManPage& page) {
  app.set_version_flag("--version", versionLine(page.name), "print the program's version and exit");
  // Hidden (no group): the build writes the installed manual page with it.
  app.add_flag_callback(
         "--man-page",
         [&app, page] {
           // The page is captured by copy because the caller's may be gone by the time arguments
           // are parsed.
           std::cout << manPage(app, page);
           throw CLI::Success();
         },
         "print this manual page in roff and exit")
      ->group("")
      ->trigger_on_parse();
}

std::string manPage(const CLI::App& app, const ManPage& page) {
  std::string upper;
  for (char c : page.name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  std::ostringstream out;
  out << ".TH " << roff(upper) << " " << page.section << " \"\" \"" << roff(versionLine("Quarrow")) << "\"\n";
  out << ".SH NAME\n" << roff(page.name) << " \\- " << roff(page.summary) << "\n";
  out << ".SH SYNOPSIS\n.B " << roff(page.name) << "\n.RI [ OPTIONS ]\n";
  out << ".SH DESCRIPTION\n"
      << roff(page.description.empty() ? app.get_description() : page.description) << "\n";
  out << ".SH OPTIONS\n";
  // An empty group is what hides an option, so --man-page stays out of the page it prints.
  for (const CLI::Option* o : app.get_options([](const CLI::Option* o) { return !o->get_group().empty(); })) {
    out << ".TP\n" << optionTerm(*o) << "\n" << roff(o->get_description()) << "\n";
    if (o->get_required()) out << ".br\nRequired.\n";
    if (!o->get_default_str().empty()) out << ".br\nDefault: " << roff(o->get_default_str()) << "\n";
  }
  for (const auto& [title, entries] : page.sections) {
    out << ".SH " << roff(title) << "\n";
    for (const auto& [term, text] : entries) {
      if (term.empty())
        out << ".PP\n" << roff(text) << "\n";
      else
        out << ".TP\n.I " << roff(term) << "\n" << roff(text) << "\n";
    }
  }
  if (!page.seeAlso.empty()) {
    out << ".SH SEE ALSO\n";
    for (size_t i = 0; i < page.seeAlso.size(); ++i) {
      const std::string& ref = page.seeAlso[i];
      size_t paren = ref.find('(');
      // .BR alternates bold and roman: "quarrow(6)" gives a bold "quarrow" and a roman "(6)".
      out << ".BR " << roff(ref.substr(0, paren)) << " " << ref.substr(paren)
          << (i + 1 < page.seeAlso.size() ? "," : "") << "\n";
    }
  }
  return out.str();
}

}  // namespace cli
