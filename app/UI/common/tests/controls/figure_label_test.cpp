/*
 * Checks that a FigureLabel puts its text where a plain QLabel would. Each test builds both labels
 * with the same text and settings, renders them into images through one helper, and compares the
 * boxes of their dark pixels. Plain one-line text is compared with a tolerance of one pixel, while
 * rich and wrapped text must match exactly.
 */
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "app/UI/common/controls/figure_label.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon::testing {
namespace {

// The box of the pixels the text inked.
QRect inked(QWidget& label) {
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // DrawChildren without the window background flag leaves the white fill as it is, so the
        // text is what turns pixels dark.
        label.render(&painter, {}, {}, QWidget::DrawChildren);
    }
    // Starts null and grows by one pixel at a time. A label that inked nothing returns an empty
    // box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) box |= QRect(x, y, 1, 1);
    return box;
}

using FigureLabelTest = ControlsTest;

// The label lays its text out once, but must put it where a plain label would.
TEST_F(FigureLabelTest, PutsItsTextWhereAPlainLabelWould) {
    const Qt::Alignment alignments[] = {
        Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter,
        Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom};
    for (const Qt::Alignment align : alignments) {
        for (const QString& text : {QString("8000000.00"), QString("可用 12.5")}) {
            QLabel plain(text, host_);
            FigureLabel figure(text, host_);
            for (QLabel* label : {&plain, static_cast<QLabel*>(&figure)}) {
                label->setAlignment(align);
                label->setMargin(3);
                label->resize(220, 40);
            }
            const QRect expected = inked(plain);
            const QRect got = inked(figure);
            // Two blank renders would agree with each other, so the reference must have inked
            // something first.
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_LE(std::abs(got.left() - expected.left()), 1) << text.toStdString() << align;
            EXPECT_LE(std::abs(got.right() - expected.right()), 1) << text.toStdString() << align;
            EXPECT_LE(std::abs(got.top() - expected.top()), 1) << text.toStdString() << align;
            // A new text is laid out again.
            figure.setText("0.00");
            plain.setText("0.00");
            // The shorter text must shrink the box; a layout kept from the first text would still
            // be as wide as that one.
            EXPECT_LE(std::abs(inked(figure).width() - inked(plain).width()), 1);
        }
    }
}

// Rich text and wrapped text are QLabel's own to paint.
TEST_F(FigureLabelTest, RichAndWrappedTextPaintAsAPlainLabel) {
    for (const bool wrap : {false, true}) {
        const QString text = wrap ? QString("long words that wrap onto a second line here")
                                  : QString("<b>bold</b> figure");
        QLabel plain(text, host_);
        FigureLabel figure(text, host_);
        for (QLabel* label : {&plain, static_cast<QLabel*>(&figure)}) {
            label->setWordWrap(wrap);
            label->resize(120, 60);
        }
        EXPECT_EQ(inked(figure), inked(plain)) << wrap;
    }
}

}  // namespace
}  // namespace quillon::testing
