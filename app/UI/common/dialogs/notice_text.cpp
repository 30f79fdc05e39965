/*
 * Turns plain notice text into HTML in two passes: it first collects the ranges that the patterns
 * match, then sorts them and writes the text out, with plain stretches between styled ones. Text
 * is escaped as it is written, so markup in a notice shows as characters.
 */
#include "app/UI/common/dialogs/notice_text.h"

#include <QStringList>
#include <algorithm>

namespace quillon {
namespace {

// A range in the source text; the pattern pointer borrows from the caller's vector, which outlives
// the call.
struct Piece {
    qsizetype start = 0;
    qsizetype length = 0;
    const NoticePattern* pattern = nullptr;
};

QString plain(const QString& text) {
    // Escaping comes first, otherwise the inserted line break tags would be escaped as well.
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

QString styled(const QString& text, const NoticePattern& p, const QColor& linkColor) {
    QStringList style{QStringLiteral("font-family:HanSans"),
                      QStringLiteral("font-size:%1px").arg(p.size),
                      QStringLiteral("font-weight:%1").arg(p.weight)};
    if (p.underline) style << QStringLiteral("text-decoration:underline");
    // The pattern's own colour wins, then the link colour for links; other pieces name no colour
    // and inherit the label's.
    QColor color = p.color ? QColor::fromRgba(*p.color) : QColor();
    if (!color.isValid() && !p.link.isEmpty()) color = linkColor;
    if (color.isValid()) style << QStringLiteral("color:%1").arg(color.name());
    const QString css = style.join(u';');
    if (p.link.isEmpty())
        return QStringLiteral("<span style=\"%1\">%2</span>").arg(css, plain(text));
    // Both values are filled in by one arg call, so a "%1" within the notice text is not taken for
    // a placeholder.
    return QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>")
        .arg(p.link.toHtmlEscaped(), css, plain(text));
}

}  // namespace

QString noticeRichText(const QString& text, const std::vector<NoticePattern>& patterns,
                       const QColor& linkColor) {
    std::vector<Piece> pieces;
    // Ranges are half-open: 3 to 6 and 6 to 9 merely touch and both stay, while 5 to 8 would clash
    // with either.
    const auto overlaps = [&](qsizetype start, qsizetype length) {
        return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
            return start < p.start + p.length && p.start < start + length;
        });
    };
    for (const NoticePattern& p : patterns) {
        if (p.target.isEmpty()) continue;
        const QString needle = p.before + p.target;
        for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
            // The text before the target just locates it and is left unstyled: with "at " before
            // "noon", a match at 10 styles 13 to 17.
            const qsizetype start = at + p.before.size();
            if (!overlaps(start, p.target.size())) pieces.push_back({start, p.target.size(), &p});
        }
    }
    // Pieces were collected pattern by pattern, but the loop below walks the text once from left
    // to right.
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.start < b.start; });
    QString out;
    qsizetype at = 0;
    for (const Piece& piece : pieces) {
        out += plain(text.mid(at, piece.start - at));
        out += styled(text.mid(piece.start, piece.length), *piece.pattern, linkColor);
        at = piece.start + piece.length;
    }
    out += plain(text.mid(at));
    return out;
}

}  // namespace quillon
