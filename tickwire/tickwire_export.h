#pragma once

// Marks the library's C exports; everything else in the library stays hidden.
#if defined(_WIN32)
#define TICKWIRE_EXPORT __declspec(dllexport)
#else
#define TICKWIRE_EXPORT __attribute__((visibility("default")))
#endif
