#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "app/DataBase/news/notify_data.h"

namespace quillon {

// Draws a notice's plain text with its styled pieces as label rich text. Every piece is found
// literally where the text before it matches; pieces that would overlap an earlier one stay
// plain. Links without a colour of their own take `linkColor`.
QString noticeRichText(const QString& text, const std::vector<NoticePattern>& patterns,
                       const QColor& linkColor);

}  // namespace quillon
