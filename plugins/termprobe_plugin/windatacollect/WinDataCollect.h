#pragma once

// The exchange's terminal-information collector, as the terminal-information plug-in calls it.
// On systems without the exchange's library our own stand-in of the same name is loaded.

#if defined(_WIN32) && defined(WINDATACOLLECT_BUILD)
#define WINDATACOLLECT_API __declspec(dllexport)
#elif defined(_WIN32)
#define WINDATACOLLECT_API __declspec(dllimport)
#else
#define WINDATACOLLECT_API __attribute__((visibility("default")))
#endif

extern "C" {

// Fills buffer with the collected terminal information and sets length to the number of bytes
// written. The caller's buffer holds 555 bytes.
WINDATACOLLECT_API int CTP_GetSystemInfo(char* buffer, int& length);

// The collector's version text.
WINDATACOLLECT_API const char* CTP_GetDataCollectApiVersion();

}  // extern "C"
