#include "platform/os/NXdgFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/strings/NUtf8.h"

namespace {

// user-dirs.dirs is a few hundred bytes; the cap keeps a huge file put in its
// place from costing more.
constexpr size_t kUserDirsLimit = 64 * 1024;

// Without the trailing '/' units, except for the root itself.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::string();
  return WithoutTrailingSlashes(value);
}

// folder/name; empty while the folder is unknown.
std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string();
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string HomeFolder() {
  std::string home = AbsoluteVariable("HOME");
  if (!home.empty()) return home;
  long room = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(room > 0 ? static_cast<size_t>(room) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return std::string();
  return WithoutTrailingSlashes(found->pw_dir);
}

// The variable's folder, else the home folder joined with fallback.
std::string BaseFolder(const char* name, std::string_view fallback) {
  std::string folder = AbsoluteVariable(name);
  return folder.empty() ? Join(HomeFolder(), fallback) : folder;
}

std::string FirstDataDir() {
  const char* value = std::getenv("XDG_DATA_DIRS");
  std::string_view list = value != nullptr ? value : "";
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (!entry.empty() && entry[0] == '/') return WithoutTrailingSlashes(std::string(entry));
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return "/usr/local/share";
}

// Up to kUserDirsLimit bytes of a regular file; empty when it cannot be read.
std::string ReadSmallFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO put in the file's place must not hang.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::string();
  std::string bytes;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char block[4096];
    ssize_t got;
    while (bytes.size() < kUserDirsLimit && (got = read(fd, block, sizeof block)) > 0)
      bytes.append(block, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
}

// The text of a double-quoted value that starts `rest` (just after the opening
// quote), with the backslash escapes a shell honours there undone. Fails on an
// unescaped '$' or '`', which only a shell could give a meaning, on a missing
// closing quote and on anything but blanks after it.
bool ReadQuotedValue(std::string_view rest, std::string& value) {
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"') {
      rest.remove_prefix(i + 1);
      SkipBlanks(rest);
      return rest.empty();
    }
    if (c == '$' || c == '`') return false;
    if (c == '\\' && i + 1 < rest.size() &&
        std::string_view("\"\\$`").find(rest[i + 1]) != std::string_view::npos)
      ++i;
    value += rest[i];
  }
  return false;
}

// The folder one user-dirs.dirs line gives key, or empty when the line is not
// a KEY="$HOME/..." or KEY="/..." assignment of it.
std::string ParseUserDirsLine(std::string_view line, std::string_view key,
                              const std::string& home) {
  SkipBlanks(line);
  if (line.substr(0, key.size()) != key) return std::string();
  line.remove_prefix(key.size());
  SkipBlanks(line);
  if (line.empty() || line.front() != '=') return std::string();
  line.remove_prefix(1);
  SkipBlanks(line);
  if (line.empty() || line.front() != '"') return std::string();
  line.remove_prefix(1);

  std::string prefix;
  constexpr std::string_view kHomeVariable = "$HOME";
  if (line.substr(0, kHomeVariable.size()) == kHomeVariable) {
    line.remove_prefix(kHomeVariable.size());
    if (home.empty() || line.empty() || (line.front() != '/' && line.front() != '"'))
      return std::string();
    prefix = home;
  } else if (line.empty() || line.front() != '/') {
    return std::string();
  }
  std::string value;
  if (!ReadQuotedValue(line, value)) return std::string();
  return WithoutTrailingSlashes(prefix + value);
}

// The folder user-dirs.dirs gives key (the last line for it that parses), else
// the home folder joined with fallback.
std::string UserFolder(std::string_view key, std::string_view fallback) {
  const std::string home = HomeFolder();
  const std::string text =
      ReadSmallFile(Join(BaseFolder("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"));
  std::string folder;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string parsed = ParseUserDirsLine(line, key, home);
    if (!parsed.empty()) folder = std::move(parsed);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return folder.empty() ? Join(home, fallback) : folder;
}

std::string XdgFolderBytes(NXdgFolder folder) {
  switch (folder) {
  case NXdgFolder::kHome:
    return HomeFolder();
  case NXdgFolder::kDataHome:
    return BaseFolder("XDG_DATA_HOME", ".local/share");
  case NXdgFolder::kFirstDataDir:
    return FirstDataDir();
  case NXdgFolder::kDocuments:
    return UserFolder("XDG_DOCUMENTS_DIR", "Documents");
  case NXdgFolder::kDesktop:
    return UserFolder("XDG_DESKTOP_DIR", "Desktop");
  case NXdgFolder::kMusic:
    return UserFolder("XDG_MUSIC_DIR", "Music");
  case NXdgFolder::kVideos:
    return UserFolder("XDG_VIDEOS_DIR", "Videos");
  case NXdgFolder::kPictures:
    return UserFolder("XDG_PICTURES_DIR", "Pictures");
  case NXdgFolder::kFonts:
    return Join(HomeFolder(), ".local/share/fonts");
  case NXdgFolder::kTemp: {
    std::string temp = AbsoluteVariable("TMPDIR");
    return temp.empty() ? "/tmp" : temp;
  }
  }
  return std::string();
}

} // namespace

NString GetXdgFolder(NXdgFolder folder) {
  const std::string bytes = XdgFolderBytes(folder);
  return DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes.data()),
                    static_cast<int64_t>(bytes.size()));
}
