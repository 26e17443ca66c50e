#pragma once
// Environment variables a test changes, put back as they were (set or unset)
// when the object goes.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class SavedEnvironment {
public:
  template <size_t N>
  explicit SavedEnvironment(const char* const (&names)[N]) : mNames(names, names + N) {
    for (const std::string& name : mNames) {
      const char* value = std::getenv(name.c_str());
      mValues.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;
  ~SavedEnvironment() {
    for (size_t i = 0; i < mNames.size(); ++i) {
      if (mValues[i])
        setenv(mNames[i].c_str(), mValues[i]->c_str(), 1);
      else
        unsetenv(mNames[i].c_str());
    }
  }

private:
  std::vector<std::string> mNames;
  std::vector<std::optional<std::string>> mValues;
};
