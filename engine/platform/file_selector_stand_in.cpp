#include "engine/platform/file_selector_stand_in.h"

#include <QDebug>
#include <QFileDialog>
#include <QRegularExpression>

#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"

namespace quillon::engine {

namespace {

constexpr const char* kChannel = "file_selector";

QString textMember(const EncodableValue& args, const char* key) {
    auto* value = args.member(key);
    auto* text = value ? value->as<std::string>() : nullptr;
    return text ? QString::fromStdString(*text) : QString();
}

// "label (*.a *.b)" per group; a group without extensions accepts every file.
std::optional<QStringList> nameFilters(const EncodableValue& args) {
    QStringList filters;
    auto* groups = args.member("acceptedTypeGroups");
    if (!groups || groups->isNull()) return filters;
    auto* list = groups->as<EncodableList>();
    if (!list) return std::nullopt;
    for (const auto& group : *list) {
        if (!group.as<EncodableMap>()) return std::nullopt;
        QStringList patterns;
        if (auto* extensions = group.member("extensions"); extensions && !extensions->isNull()) {
            auto* names = extensions->as<EncodableList>();
            if (!names) return std::nullopt;
            for (const auto& e : *names) {
                auto* ext = e.as<std::string>();
                if (!ext) return std::nullopt;
                QString clean = QString::fromStdString(*ext);
                // Characters that would end the pattern or the filter are not part of a name.
                clean.remove(QRegularExpression(R"(^\.+|[\s()*;])"));
                if (!clean.isEmpty()) patterns << "*." + clean;
            }
        }
        if (patterns.isEmpty()) patterns << "*";
        QString label = textMember(group, "label");
        label.remove(QRegularExpression(R"([()])"));
        filters << (label.isEmpty() ? patterns.join(' ')
                                    : QStringLiteral("%1 (%2)").arg(label, patterns.join(' ')));
    }
    return filters;
}

void ask(Engine& engine, const EncodableValue& args, std::unique_ptr<MethodReply> reply,
         bool save) {
    if (!args.isNull() && !args.as<EncodableMap>()) {
        reply->error("badArguments", "expected a map of options");
        return;
    }
    auto filters = nameFilters(args);
    if (!filters) {
        qWarning("file selector: bad \"acceptedTypeGroups\"");
        reply->error("badArguments",
                     "\"acceptedTypeGroups\" must be [{\"label\": text, \"extensions\": [text]}]");
        return;
    }
    auto* dialog = new QFileDialog(&engine.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filters->isEmpty()) dialog->setNameFilters(*filters);
    if (const QString dir = textMember(args, "initialDirectory"); !dir.isEmpty())
        dialog->setDirectory(dir);
    if (save) {
        if (const QString name = textMember(args, "suggestedName"); !name.isEmpty())
            dialog->selectFile(name);
    }
    auto answer = std::make_shared<std::unique_ptr<MethodReply>>(std::move(reply));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        if (!*answer) return;
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty()) {
            (*answer)->success(files.first().toStdString());
        } else {
            (*answer)->success();
        }
        answer->reset();
    });
    dialog->open();
}

}  // namespace

void registerFileSelectorStandIn(Engine& engine) {
    MethodChannel(engine.platformMessenger(), kChannel)
        .setMethodCallHandler(
            [&engine](const MethodCall& call, std::unique_ptr<MethodReply> reply) {
                if (call.method == "getSavePath") {
                    ask(engine, call.arguments, std::move(reply), true);
                } else if (call.method == "openFile") {
                    ask(engine, call.arguments, std::move(reply), false);
                } else {
                    reply->notImplemented();
                }
            });
}

}  // namespace quillon::engine
