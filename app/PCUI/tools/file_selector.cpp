/*
 * Asks the platform for a file path over the "file_selector" channel and hands the answer back as
 * a future. Both public functions go through one helper and differ in the method name and in
 * whether a file name is suggested. The widget passed in serves to find the engine whose messenger
 * carries the call.
 */
#include "app/PCUI/tools/file_selector.h"

#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"

namespace quillon {

namespace {

engine::Future<std::optional<std::string>> ask(QWidget* context, const char* method,
                                               const std::optional<std::string>& suggestedName,
                                               const std::string& typeLabel,
                                               const std::vector<std::string>& extensions) {
    using engine::EncodableList;
    using engine::EncodableMap;
    engine::Engine* window = engine::Engine::of(context);
    // Without an engine the caller still gets a future, already failed with "noWindow", so this
    // case arrives the same way as any other failed answer.
    if (!window)
        return engine::Future<std::optional<std::string>>::failed(
            {"noWindow", "the screen has no window", {}});
    EncodableList types;
    for (const std::string& extension : extensions)
        types.emplace_back(extension);
    EncodableMap arguments;
    // The key is left out altogether when no name is given, as in askOpenPath, rather than sent
    // with an empty value.
    if (suggestedName) arguments.set("suggestedName", *suggestedName);
    arguments.set(
        "acceptedTypeGroups",
        EncodableList{EncodableMap{{"label", typeLabel}, {"extensions", std::move(types)}}});
    return engine::optionalAnswer<std::string>(
        engine::MethodChannel(window->messenger(), "file_selector")
            .invokeMethod(method, engine::EncodableValue(std::move(arguments))),
        method);
}

}  // namespace

engine::Future<std::optional<std::string>> askSavePath(QWidget* context,
                                                       const std::string& suggestedName,
                                                       const std::string& typeLabel,
                                                       const std::vector<std::string>& extensions) {
    // The plain string becomes a filled optional here, so even an empty name is sent as
    // "suggestedName".
    return ask(context, "getSavePath", suggestedName, typeLabel, extensions);
}

engine::Future<std::optional<std::string>> askOpenPath(QWidget* context,
                                                       const std::string& typeLabel,
                                                       const std::vector<std::string>& extensions) {
    return ask(context, "openFile", std::nullopt, typeLabel, extensions);
}

}  // namespace quillon
