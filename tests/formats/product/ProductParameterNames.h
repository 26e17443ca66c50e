#pragma once
// The names the product's 56 host parameters carry: its public
// multiparameters' own, in their order; a band's carry its number.

#include <string>
#include <vector>

inline std::vector<std::string> ProductParameterNames() {
  std::vector<std::string> names = {"Dry/wet",     "Output",      "Tape Wow",   "Frequency 1",
                                    "Frequency 2", "Frequency 3", "Frequency 4"};
  for (int band = 1; band <= 5; ++band)
    for (const char* name : {"Mute", "Solo", "AGC Boost", "Gain", "Mode", "Mojo", "Output"})
      names.push_back(name + (" " + std::to_string(band)));
  names.insert(names.end(), {"Crossover mode", "Input", "Limiter"});
  for (int band = 1; band <= 5; ++band)
    names.push_back("Mode LRMS " + std::to_string(band));
  names.push_back("AGC");
  for (int band = 1; band <= 5; ++band)
    names.push_back("Bypass B" + std::to_string(band));
  return names;
}
