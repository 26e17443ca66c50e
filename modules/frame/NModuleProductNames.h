#pragma once
// The product names by which module parameter set-ups pick their parameter
// sets (IsPluginKind, IsParentPluginKind): the modules' own plug-in names and
// those of the product families that host them.

inline constexpr const char* kSaturatorProductName = "Saturator";
inline constexpr const char* kMultibandSaturatorProductName = "Multiband Saturator";
inline constexpr const char* kLimiterProductName = "Limiter";
inline constexpr const char* kMultibandLimiterProductName = "Multiband Limiter";
// The maximizer family's plug-ins carry its limiter kind of saturation.
inline constexpr const char* kMaximizerProductName = "Maximizer";
// Searched for (ignoring case) in a plug-in description's name.
inline constexpr const char* kDrumProductName = "Drum";
inline constexpr const char* kWaveShaperProductName = "WaveShaper";
inline constexpr const char* kMultibandWaveShaperProductName = "Multiband WaveShaper";
inline constexpr const char* kAgcProductName = "AGC";
