#pragma once

#include <QWidget>
#include <optional>
#include <string_view>

#include "app/PCData/http_transport.h"
#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "engine/async/stream.h"

class QVBoxLayout;

namespace quillon {

// The name of a type's downloaded explanation document ("spt"), none for the types explained
// by a localised text.
std::optional<std::string_view> explainDocumentName(IndicatorType type);
// The localised text key of the other types ("maInfo"); none for the downloaded ones.
std::optional<std::string_view> explainTextKey(IndicatorType type);
// Asks for the type's document unless it is cached or already being asked for.
void requestExplainDocument(IndicatorType type);
// The reply to a document request, tagged with the type's position: a reply of status 200
// whose body is a JSON object replaces the cached document and is announced; anything else is
// ignored (logged). The type may be asked for again afterwards.
void getInfo(int tag, const HttpTransport::Answer& reply);

// The explanation of one indicator type in the catalogue: the introduction and, for the
// downloaded types, its picture, advantages and range. A downloaded type shows nothing until
// its document arrives.
class IndicatorExplain : public QWidget {
  public:
    IndicatorExplain(IndicatorType indicatorType, bool inPop, QWidget* parent = nullptr);

    IndicatorType indicatorType() const { return type_; }
    bool inPop() const { return inPop_; }
    // The texts shown, in order (headings included), for the screens' tests.
    QStringList shownTexts() const;

  private:
    void rebuild();

    IndicatorType type_;
    bool inPop_;
    QWidget* content_ = nullptr;
    engine::Subscription arrived_;
};

}  // namespace quillon
