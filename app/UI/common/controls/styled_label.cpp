#include "app/UI/common/controls/styled_label.h"

#include <QLabel>

namespace quillon {

QLabel* styledLabel(const QString& text, TextStyle style, std::optional<double> fontSize) {
    style.family = QStringLiteral("HanSans");
    if (fontSize) style.fontSize = *fontSize;
    auto* label = new QLabel(text);
    // Titles and names come from services and users: text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font());
    // A style sheet, not the palette: labels inside styled frames would lose a palette colour.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(style.color.name(QColor::HexArgb)));
    return label;
}

}  // namespace quillon
