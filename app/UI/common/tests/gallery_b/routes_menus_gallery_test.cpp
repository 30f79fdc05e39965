/*
 * Renders a gallery of popups, menus and a table to PNG files for looking at; the pixels are not
 * compared. For each of two skins and two pixel ratios, every scene follows the same path: dress
 * the screen, open the widget or route, let animations settle, save the window, clear up. The
 * navigator and the screen come from the popup fixture and are reused throughout, so each scene
 * has to remove its routes and widgets before the next one starts. The test fails when a popup
 * does not open or a file cannot be written.
 */
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/PCData/font.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/controls/horizontal_data_table.h"
#include "app/UI/common/popups/custom_popup_menu.h"
#include "app/UI/common/popups/custom_popup_menu_button.h"
#include "app/UI/common/popups/easy_popup.h"
#include "app/UI/common/routes/popup_route.h"
#include "app/UI/common/tests/popup/popup_fixture.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

// The default colour is evaluated at each call, so a label gets the colour of the skin in force
// when it is built. The label has no parent yet; the widget or layout that receives it takes
// ownership.
QLabel* text(const QString& s, QColor color = SkinMgr::Font()) {
    auto* label = new QLabel(s);
    label->setFont(Font::Font_DefaultSize_NormalWeight().font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QWidget* panel(QSize size, const QString& title) {
    auto* page = new QWidget;
    // A child widget does not paint its palette's Window colour by itself; without this flag the
    // panel would show what lies behind it.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    page->setPalette(palette);
    auto* column = new QVBoxLayout(page);
    column->addWidget(text(title));
    column->addStretch();
    page->resize(size);
    // The minimum size keeps a surrounding layout from shrinking the panel below the size asked
    // for.
    page->setMinimumSize(size);
    return page;
}

// A popup panel with the shell's dark background.
class GalleryPanel : public PopupRoute {
  public:
    // The transition must stay shorter than the 400 ms that settle() waits, or the picture would
    // catch it halfway.
    int transitionDuration() const override { return 350; }
    bool barrierDismissible() const override { return true; }
    // Black at 160 of 255, about 63 percent, dims the rows on the screen but leaves them visible.
    QColor barrierColor() const override { return QColor(0, 0, 0, 160); }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation>,
                       std::shared_ptr<Animation>) override {
        QWidget* page = panel(UiScale::size(320, 180), "Popup panel over a coloured barrier");
        page->setParent(parent);
        return page;
    }
};

class GalleryTest : public testing::PopupTest {
  protected:
    // A screen to put the popups over: a few rows of the skin's text on its background.
    void dressScreen(bool withRows = true) {
        QPalette palette = screen_->palette();
        palette.setColor(QPalette::Window, SkinMgr::Bg());
        screen_->setPalette(palette);
        // With withRows false the loop ends at once and just the background is set. Row 4 reads
        // "Instrument 4   3,214.50   +0.4%" and starts at 16 + 28 * 4 = 128, before scaling.
        for (int i = 0; withRows && i < 12; ++i) {
            QLabel* row = text(QString("Instrument %1   3,21%2.50   +0.%3%").arg(i).arg(i).arg(i));
            row->setParent(screen_);
            row->move(UiScale::px(16), UiScale::px(16 + 28 * i));
            row->show();
        }
    }
    void save(const QString& scene, int skin, const char* scale, double ratio) {
        // The image gets the window's size times the ratio, and setting the same ratio on it makes
        // the painter scale the drawing up. A window of 800 by 600 at ratio 2 gives 1600 by 1200
        // pixels with finer detail, not a stretched picture. The ratio has to be set before
        // render().
        QImage image((QSizeF(window_->size()) * ratio).toSize(), QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        window_->render(&image);
        const QString file =
            QString("%1/%2_skin%3_%4.png").arg(QUILLON_GALLERY_DIR).arg(scene).arg(skin).arg(scale);
        // A failed assertion here leaves only this helper; the test records the failure and goes
        // on with the next step.
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }
    void settle() {
        engine::testing::wait(400);
        engine::testing::drainEvents();
    }
    // Routes are popped first and given time to play their exit, and only then are the widgets on
    // the screen deleted.
    void clear() {
        while (nav_->canPop())
            nav_->pop();
        engine::testing::wait(400);
        // findChildren returns its own list, so deleting inside the loop does not disturb it.
        // Direct children are enough, because deeper ones go with their parents and would
        // otherwise be deleted twice. The fixture's own widget, below_, has to stay.
        for (QWidget* w : screen_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != below_) delete w;
        engine::testing::drainEvents();
    }
};

TEST_F(GalleryTest, RoutesMenusAndTableRenderInBothSkinsAndScales) {
    QDir().mkpath(QUILLON_GALLERY_DIR);
    struct Scale {
        const char* name;
        double ratio;
    };
    // 200 % is a display at twice the pixel density.
    const Scale scales[] = {{"100", 1.0}, {"200", 2.0}};
    // Two skins, two scales and five scenes give 20 files, named like route_skin0_100.png. The
    // skin is set before anything is built because the helpers read its colours while building.
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        for (const Scale& scale : scales) {
            dressScreen();
            nav_->push(std::make_unique<GalleryPanel>());
            settle();
            save("route", skin, scale.name, scale.ratio);
            clear();

            dressScreen();
            auto* anchor = new CustomPopupMenu(
                text("Right click: anchored menu"),
                [] {
                    QWidget* content = panel(UiScale::size(200, 90), "Anchored menu content");
                    return content;
                },
                screen_);
            anchor->setGeometry(
                QRect(QPoint(UiScale::px(300), UiScale::px(200)), UiScale::size(200, 40)));
            anchor->show();
            // The position is given in window coordinates, 5 pixels inside the anchor, and the
            // menu opens on the right button.
            clickAt(anchor->mapTo(window_, QPoint(5, 5)), Qt::RightButton);
            ASSERT_TRUE(anchor->isMenuShowing());
            settle();
            save("anchored_menu", skin, scale.name, scale.ratio);
            clear();

            dressScreen();
            CustomPopupMenuButton::Options options;
            options.color = SkinMgr::Panel();
            options.shape = {4, 0.5, SkinMgr::MinorBg()};
            options.isSecondaryTap = false;
            options.onMenuSelected = [](const QVariant&) {};
            options.menuItemsBuilder = [](QWidget*) {
                MenuItemList items;
                for (const char* name : {"Market order", "Limit order", "Stop order", "Cancel"})
                    items.push_back(std::make_unique<CustomPopupMenuItem>(
                        QString(name), text(name), CustomPopupMenuItem::Options{.height = 36}));
                return items;
            };
            auto* button = new CustomPopupMenuButton(text("Order type  ▾"), options, screen_);
            button->setGeometry(
                QRect(QPoint(UiScale::px(120), UiScale::px(80)), UiScale::size(140, 32)));
            button->show();
            // The press alone opens the menu, so its route is already on top before the button is
            // released.
            QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
            auto* route = dynamic_cast<_PopupMenuRoute*>(nav_->top());
            ASSERT_NE(route, nullptr);
            settle();
            MyInkWell* ink = route->menu()->items()[1]->inkWell();
            // There is no real pointer over the menu, so an enter event is made by hand to show
            // the hover state of the second item, "Limit order". Its three positions are those in
            // the item, in the window and on the screen.
            QEnterEvent enter(QPointF(5, 5), ink->mapTo(window_, QPointF(5, 5)),
                              ink->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(ink, &enter);
            settle();
            save("menu_button", skin, scale.name, scale.ratio);
            // The press that opened the menu is ended only after the picture has been taken.
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
            clear();

            dressScreen();
            QWidget* prompt = panel(UiScale::size(260, 120), "Easy popup page");
            EasyPopup::show(screen_, prompt);
            settle();
            auto* easy = dynamic_cast<EasyPopupRoute*>(nav_->top());
            ASSERT_NE(easy, nullptr);
            // The two holes overlap on purpose of the picture: unscaled, they span x 10 to 270
            // with y 10 to 62, and x 200 to 400 with y 40 to 100. They share the area from 200 to
            // 270 and 40 to 62, and the first has rounded corners, the second square ones.
            easy->popWidget()->setHighlights(
                {PopupHole::withRadius(
                     QRectF(UiScale::px(10), UiScale::px(10), UiScale::px(260), UiScale::px(52)),
                     UiScale::px(6)),
                 PopupHole::withRadius(
                     QRectF(UiScale::px(200), UiScale::px(40), UiScale::px(200), UiScale::px(60)),
                     0)});
            settle();
            save("easy_popup", skin, scale.name, scale.ratio);
            clear();

            dressScreen(false);
            HorizontalDataTable::Params params;
            params.leftHandSideWidth = UiScale::px(120);
            // The width is that of six columns of 150. Header cells and row cells use the same
            // 150, so a change to one has to be made in all three places or the columns no longer
            // line up.
            params.rightHandSideWidth = UiScale::px(900);
            params.headerCells.push_back(text("Name", SkinMgr::LightFont()));
            for (const char* h : {"Last", "Change", "Volume", "Open", "High", "Low"}) {
                QLabel* cell = text(h, SkinMgr::LightFont());
                cell->setFixedWidth(UiScale::px(150));
                params.headerCells.push_back(cell);
            }
            // Thirty rows of 32 come to 960, more than the table's height of 400, so the rows
            // overflow downwards as well.
            params.rowCount = 30;
            params.firstColumnRowBuilder = [](int row) {
                QLabel* cell = text(QString("Contract %1").arg(row));
                cell->setFixedHeight(UiScale::px(32));
                return cell;
            };
            params.rightHandSideColumnRowBuilder = [](int row) {
                auto* cells = new QWidget;
                auto* line = new QHBoxLayout(cells);
                line->setContentsMargins(0, 0, 0, 0);
                line->setSpacing(0);
                const QColor trend = row % 2 ? SkinMgr::Red() : SkinMgr::Green();
                // Row 8 gives 3008.25, +1, 9600, 2998.00, 3018.50 and 2988.75.
                const QString values[] = {
                    QString("%1.25").arg(3000 + row), QString("+%1").arg(row % 7),
                    QString::number(1200 * row),      QString("%1.00").arg(2990 + row),
                    QString("%1.50").arg(3010 + row), QString("%1.75").arg(2980 + row)};
                for (const QString& value : values) {
                    // The volume column is found by comparing text, not position. This works
                    // because the other values contain a point or a plus sign and so cannot equal
                    // a bare whole number.
                    QLabel* cell = text(value, value == values[2] ? SkinMgr::Font() : trend);
                    cell->setFixedWidth(UiScale::px(150));
                    line->addWidget(cell);
                }
                line->addStretch();
                cells->setFixedHeight(UiScale::px(32));
                return cells;
            };
            params.rowSeparator = {1, SkinMgr::MinorBg()};
            params.leftHandSideBackground = SkinMgr::Panel();
            params.rightHandSideBackground = SkinMgr::Panel();
            auto* table = new HorizontalDataTable(params, screen_);
            table->setGeometry(
                QRect(QPoint(UiScale::px(40), UiScale::px(40)), UiScale::size(520, 400)));
            table->show();
            settle();
            // Of the 520 across, 120 belong to the left column, which leaves about 400 for 900 of
            // content. Scrolling by 160 moves the first column of 150 and a sliver of the next out
            // of view, so the picture shows the table in a scrolled state.
            table->horizontalView()->horizontalScrollBar()->setValue(UiScale::px(160));
            settle();
            save("table", skin, scale.name, scale.ratio);
            clear();
        }
    }
}

}  // namespace
}  // namespace quillon
