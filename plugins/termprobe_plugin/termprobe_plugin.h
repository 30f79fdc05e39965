#pragma once

// The terminal-information plug-in: answers the channel "daradedov" of an engine.

#include "engine/channels/plugin_registrar.h"

#if defined(_WIN32)
#define TERMPROBE_PLUGIN_EXPORT __declspec(dllexport)
#else
#define TERMPROBE_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Called once per engine by the host.
TERMPROBE_PLUGIN_EXPORT void TermprobePluginRegisterWithRegistrar(
    QuillonPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
