#pragma once
// The product names by which module parameter set-ups pick their parameter
// sets (IsPluginKind, IsParentPluginKind): the modules' own plug-in names and
// those of the product families that host them.

inline constexpr char kSaturatorProductName[] = "Saturator";
inline constexpr char kMultibandSaturatorProductName[] = "Multiband Saturator";
inline constexpr char kLimiterProductName[] = "Limiter";
inline constexpr char kMultibandLimiterProductName[] = "Multiband Limiter";
// The maximizer family's plug-ins carry its limiter kind of saturation.
inline constexpr char kMaximizerProductName[] = "Maximizer";
// Searched for (ignoring case) in a plug-in description's name.
inline constexpr char kDrumProductName[] = "Drum";
inline constexpr char kDynamicsProductName[] = "Dynamics";
inline constexpr char kMultibandDynamicsProductName[] = "Multiband Dynamics";
// A description of this name shows it as the multiband dynamics' display name.
inline constexpr char kSpectralDynamicsProductName[] = "Spectral Dynamics";
inline constexpr char kWaveShaperProductName[] = "WaveShaper";
inline constexpr char kMultibandWaveShaperProductName[] = "Multiband WaveShaper";
inline constexpr char kAgcProductName[] = "AGC";
