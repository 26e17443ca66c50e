#pragma once
// How a value object owns its variable or binds to one that lives elsewhere.
//
//   NValueDouble own(NValueRef<double>(0.5), 0, 1);   // a variable of its own
//   double gain = 1;
//   NValueDouble bound(NValueRef<double>::Bind(gain), 0, 2);
//
// A bound variable must outlive the value object, which never frees it.

#include <atomic>
#include <cstdint>

template <class T>
struct NValueRef {
  T literal{};
  // The record's own literal, or the outside variable.
  T* pointer = &literal;
  // Set by every write of the variable, also when the value stays the same.
  uint8_t assigned = 0;

  NValueRef() = default;
  // An own variable initialised from value.
  explicit NValueRef(T value) : literal(value), assigned(1) {}
  static NValueRef Bind(T& variable) {
    NValueRef ref;
    ref.pointer = &variable;
    return ref;
  }

  // A copy of a record that uses its own literal uses its own literal too.
  NValueRef(const NValueRef& other)
      : literal(other.literal), pointer(other.IsOwn() ? &literal : other.pointer),
        assigned(other.assigned) {}
  NValueRef& operator=(const NValueRef& other) {
    if (this != &other) {
      literal = other.literal;
      pointer = other.IsOwn() ? &literal : other.pointer;
      assigned = other.assigned;
    }
    return *this;
  }

  bool IsOwn() const { return pointer == &literal; }
  // Points the record at variable, which must outlive it; marks it assigned
  // when the pointer moves, or always with markAlways. True when it moved.
  bool Rebind(T& variable, bool markAlways) {
    const bool moved = pointer != &variable;
    pointer = &variable;
    if (moved || markAlways) assigned = 1;
    return moved;
  }
  // The variable's value. Reads and writes are relaxed atomic ones: a host
  // or an editor sets values while the audio thread reads them, and the
  // audio thread writes processing values others read.
  T Get() const { return LoadRelaxed(); }
  // Writes the variable and marks it assigned. The write is a relaxed atomic
  // one: a host may set a value while the audio thread reads it.
  void Set(T value) { StoreRelaxed(value); }
  // Relaxed atomic access, for a variable that one thread writes while
  // another reads it (a meter the audio thread writes and the editor shows).
  T LoadRelaxed() const { return std::atomic_ref<T>(*pointer).load(std::memory_order_relaxed); }
  void StoreRelaxed(T value) {
    std::atomic_ref<T>(*pointer).store(value, std::memory_order_relaxed);
    // Written once, so a reader of the flag races with no later write.
    if (assigned == 0) assigned = 1;
  }
};
