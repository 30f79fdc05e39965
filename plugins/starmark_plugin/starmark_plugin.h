#pragma once

// The favourites plug-in: registers the channel "favorite" of an engine, which the application
// uses only where a native favourites window exists.

#include "engine/channels/plugin_registrar.h"

#if defined(_WIN32)
#define STARMARK_PLUGIN_EXPORT __declspec(dllexport)
#else
#define STARMARK_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Called once per engine by the host.
STARMARK_PLUGIN_EXPORT void StarmarkPluginRegisterWithRegistrar(
    QuillonPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
