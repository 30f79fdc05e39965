#pragma once

#include <QTest>

#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/common/tests/stepped_clock.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::testing {

// A main window with its widgets shown, whose HTTP client reaches one sandbox service.
template <class Service>
class CalendarWindow : public SandboxHttpWindow<Service> {
  protected:
    void SetUp() override {
        SandboxHttpWindow<Service>::SetUp();
        scope_.emplace(this->window());
        SkinMgr::setSkinIndex(0);
        UserDefault::SetIntForKey("globalScale", 0);
        GlobalStartup::initGlobalScale();
        root_ = &this->window().window();
        root_->resize(1000, 800);
        root_->show();
    }
    void TearDown() override {
        clock_.uninstall();
        engine::testing::drainEvents();
        scope_.reset();
        SandboxHttpWindow<Service>::TearDown();
    }
    // The shown widget of that name: rebuilt screens leave hidden ones behind until deleted.
    template <class W>
    W* find(const QString& name, QWidget* within = nullptr) const {
        engine::testing::drainEvents();
        for (W* w : (within ? within : root_)->template findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // Widgets added to a shown screen appear on the next turn of the loop, as they do for a user.
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        engine::testing::drainEvents();
        // The innermost widget under the centre gets the click, as the window would route it.
        QWidget* target = w->childAt(w->rect().center());
        if (!target) target = w;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, w->rect().center()));
        engine::testing::drainEvents();
    }
    static bool pumpUntil(const std::function<bool()>& pred) {
        return engine::testing::pumpUntil(pred);
    }

    std::optional<engine::Engine::Scope> scope_;
    QWidget* root_ = nullptr;
    SteppedClock clock_;
};

}  // namespace quillon::testing
