#pragma once
// Links the game opens, handed to the desktop's opener.
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The link as the desktop opens it: an http(s) link as it is; "market://details?id=X" as the store
// page (`storePage` with "{id}" replaced by X); anything else (other schemes, blanks or control
// characters, overlong links, odd package ids) refused with nullopt.
std::optional<std::string> desktopLink(const std::string& url, const std::string& storePage);

// Starts xdg-open on an http(s) link, without a shell (fork and exec with an argument vector), and
// does not wait for it. False when the link is refused or no opener could be started. When the opener
// starts but then fails (no browser to hand the link to), `failed` is called, on another thread.
bool openInBrowser(const std::string& url, std::function<void()> failed = {});

}  // namespace platform
