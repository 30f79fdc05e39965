#ifndef QUILLON_ENGINE_PLUGIN_REGISTRAR_H_
#define QUILLON_ENGINE_PLUGIN_REGISTRAR_H_

/* The C boundary between an engine and a plug-in library. A plug-in exports one function
 *   void <Name>RegisterWithRegistrar(QuillonPluginRegistrarRef registrar);
 * which the host calls once per engine. Everything the plug-in needs of the engine is reached
 * through the function table below, so a plug-in links against no engine symbol. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUILLON_PLUGIN_API_VERSION 1

typedef struct QuillonReplyHandle QuillonReplyHandle;

/* A message arriving on a channel. The handler must answer `reply` exactly once with
 * send_reply (an empty answer means not implemented); data is valid during the call only. */
typedef void (*QuillonMessageHandler)(const uint8_t* data, size_t size, QuillonReplyHandle* reply,
                                      void* user_data);

typedef struct QuillonPluginRegistrar {
    uint32_t api_version;
    void* context;
    /* handler NULL removes the channel's handler. The engine calls destroy_user_data (when not
     * NULL) once the handler is replaced or removed, or the engine shuts down. */
    void (*set_message_handler)(void* context, const char* channel, QuillonMessageHandler handler,
                                void* user_data, void (*destroy_user_data)(void* user_data));
    void (*send_reply)(void* context, QuillonReplyHandle* reply, const uint8_t* data, size_t size);
    /* A message to the application side, without an answer (event-channel traffic). */
    void (*send)(void* context, const char* channel, const uint8_t* data, size_t size);
    /* The engine owns `plugin` from here on and calls destroy when it shuts down. */
    void (*add_plugin)(void* context, void* plugin, void (*destroy)(void* plugin));
} QuillonPluginRegistrar;

typedef QuillonPluginRegistrar* QuillonPluginRegistrarRef;

typedef void (*QuillonPluginRegisterFunction)(QuillonPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif  // QUILLON_ENGINE_PLUGIN_REGISTRAR_H_
