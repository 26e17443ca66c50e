#pragma once
// Whether items of a type may be relocated as bytes: copied to a new place
// (memmove) and the old bytes forgotten, with no constructor or destructor
// run. True for trivially copyable types. A framework type that holds no
// pointer into itself, and no member that cannot be moved so, declares it
// beside its class:
//
//   template <> struct NIsRelocatable<NString> : std::true_type {};
//
// A type holding standard library members (std::string, std::function) is
// not relocatable: those may point into themselves.

#include <type_traits>

template <class T>
struct NIsRelocatable : std::is_trivially_copyable<T> {};

template <class T>
inline constexpr bool kIsRelocatable = NIsRelocatable<T>::value;
