#pragma once
// The stored detector settings the dynamics modules (the limiter, the
// compressor) write beside their parameters: the law of each follower
// direction by name, and the engine's custom attack and release shapes
// while their law is a custom one.

#include <cstdint>

class NDynamicsProcessor;
struct NStoreContext;

// law under key as its name ("Fast", "Custom", ...), not written when it
// equals unwritten (-1 writes every law). A missing attribute reads as
// missing; an empty name or one the list does not know (any letter case)
// reads as "Fast".
void StoreDetectorLaw(const NStoreContext& context, const char* key, int32_t& law,
                      int32_t unwritten, int32_t missing);

// "CustomShapes" with "CustomAttackShape" and "CustomReleaseShape": each
// shape is written or read only while its law is custom, so a shape of a
// law that is not keeps what it held. A read compiles the shapes here, off
// the audio thread, for the resets that set the engine up there. keepEmpty
// leaves an empty "CustomShapes" item in place; otherwise it is removed again.
void StoreCustomShapes(const NStoreContext& context, NDynamicsProcessor& engine, int32_t attackLaw,
                       int32_t releaseLaw, bool keepEmpty);
