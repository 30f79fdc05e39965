#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/image_pack.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/routes/route_animation.h"
#include "app/UI/common/routes/transition_route.h"
#include "app/UI/common/tests/popup/popup_fixture.h"
#include "app/UI/common/tests/ui_input.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::testing {

// Encoded picture bytes of a size, drawn by `draw` on a transparent canvas.
inline std::vector<std::uint8_t> pictureBytes(QSize size,
                                              const std::function<void(QPainter&)>& draw,
                                              const char* format = "PNG") {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {out.begin(), out.end()};
}

inline std::vector<std::uint8_t> filledPicture(QSize size, QColor color,
                                               const char* format = "PNG") {
    return pictureBytes(
        size, [&](QPainter& p) { p.fillRect(QRect(QPoint(), size), color); }, format);
}

// The popup fixture's window (800 x 600, day skin at 100 %, a white screen) with an image pack
// of plain pictures for every name the pickers ask for.
class PickersTest : public PopupTest {
  protected:
    void SetUp() override {
        PopupTest::SetUp();
        installPack();
    }

    // The pictures the controls name; tests add their own entries.
    virtual std::vector<std::pair<std::string, std::vector<std::uint8_t>>> packEntries() {
        return {{"img/close_02.png", filledPicture({16, 16}, Qt::black)},
                {"img/star01.png", filledPicture({12, 12}, Qt::gray)},
                {"img/star02.png", filledPicture({12, 12}, QColor(0xFF, 0xB4, 0x19))},
                {"img/logo.png", filledPicture({40, 40}, QColor(0xFE, 0x72, 0x41))}};
    }
    void installPack() {
        const auto entries = packEntries();
        ASSERT_TRUE(ImageMgr::loadFromBytes(image_pack::build(entries)).isEmpty());
    }

    static void setScale(int setting) { setUiScaleSetting(setting); }
    static void enter(QWidget* w, QPointF pos = {1, 1}) { sendEnter(w, pos); }
    static void leave(QWidget* w) { sendLeave(w); }
    static void move(QWidget* w, QPointF pos) {
        QMouseEvent event(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    // Puts a control on the screen at a place and size.
    template <class W>
    W* place(W* widget, QRect geometry) {
        widget->setParent(screen_);
        widget->setGeometry(geometry);
        widget->show();
        return widget;
    }
    // Waits until the top route's transition has run to its end.
    bool settled() {
        return engine::testing::pumpUntil([&] {
            auto* route = dynamic_cast<TransitionRoute*>(nav_->top());
            return route == nullptr || route->controller() == nullptr ||
                   route->controller()->status() == AnimationStatus::completed;
        });
    }
    // Waits until no route is left and the last one has finished its exit.
    bool closed() {
        return engine::testing::pumpUntil(
            [&] { return !nav_->canPop() && nav_->overlay().entries().empty(); });
    }
};

}  // namespace quillon::testing
