/*
 * Packs the user's settings, chart list and indicator settings into an archive for the server, and
 * puts a downloaded archive back into the local stores. Upload runs from gatherCloudLayout()
 * through encoding to a POST; download runs from a GET through onDownloaded() to
 * applyCloudLayout(), which checks before it writes. The panel's pages are drawn by rebuild() from
 * three pieces of state: the side shown, the last result and the ticks. Replies arrive later, so
 * each handler first makes sure that the panel and the account are still the ones that asked.
 */
#include "app/PCUI/cloudlayout/upload_setting_panel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The three groups of settings that go up, in the window's language.
QString groupName(int i) {
    // The index is the position in `ticks` and must keep the order in which upload() passes them
    // to gatherCloudLayout(): settings, chart, indicators. Any index other than 0 and 1 gets the
    // indicator name.
    if (i == 0) return S().iosSystemSettings();
    if (i == 1) return S().chartSetting();
    return Own().cloudIndicatorSettings();
}

std::int64_t appVersion() {
    // gatherCloudLayout() stamps this number into an upload and applyCloudLayout() compares a
    // download with it, so both sides have to read the same key.
    return Config::GetInstance().getInt("UpdateVersion", 3033);
}

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The user's own requests: the token says whose layout it is.
HttpTransport::Request layoutRequest(HttpTransport::Request::Method method, std::string url) {
    HttpTransport::Request request{.method = method, .url = std::move(url)};
    // The token is read each time a request is built, so a request made after a change of login
    // carries the new one.
    request.headers = {{"x-token", UserData::GetInstance().getToken()}};
    return request;
}

}  // namespace

// This list decides only what goes up. applyCloudLayout() walks over all setting items instead, so
// a key taken out here is still applied when an archive names it. The count stands in the return
// type and in the table; a count larger than the list would leave null pointers at the end for
// gatherCloudLayout() to pass on.
const std::array<const char*, 24>& cloudLayoutSettingKeys() {
    // Static storage keeps the returned reference valid after the call.
    static constexpr std::array<const char*, 24> keys = {"tZone",
                                                         "quoteInterval2",
                                                         "skin",
                                                         "language",
                                                         "showFlashingPoint",
                                                         "showCurLine",
                                                         "ShowCountdown",
                                                         "inverColor",
                                                         "showLongShort",
                                                         "detail",
                                                         "showTradePoint",
                                                         "tradeConfirmation",
                                                         "showGrid",
                                                         "showSelected",
                                                         "showBottomQuote",
                                                         "closeConfirmation",
                                                         "sharingAllKLine",
                                                         "openChartNews",
                                                         "futuColseTypeN",
                                                         "scaleType",
                                                         "windowLinkage",
                                                         "scaleLinkage",
                                                         "cycleLinkage",
                                                         "layoutType"};
    return keys;
}

// A part that is not asked for stays empty in the layout. applyCloudLayout() skips empty parts, so
// uploading the chart alone leaves the settings and indicators of the downloading machine
// untouched.
CloudLayout gatherCloudLayout(bool setting, bool chart, bool indicator) {
    CloudLayout layout;
    layout.version = appVersion();
    if (setting)
        for (const char* key : cloudLayoutSettingKeys())
            if (const SettingItem* item = SettingItem::getSettingItemByKey(key))
                item->write(layout.setting);
    if (chart) layout.chart = ChartManager::GetInstance().encodeChart();
    if (indicator) layout.indicator = IndicatorTempData::GetInstance().mapTemp;
    return layout;
}

// The order is decode, compare versions, check every setting, then write. Any answer other than
// Applied therefore means that no store was touched. Applied means the checks passed; a chart list
// or indicator file that could not be stored is only logged.
CloudApply applyCloudLayout(std::span<const std::uint8_t> archive) {
    const CloudLayoutRead read = decodeCloudLayout(archive);
    // A missing data entry is told apart from the other faults because the panel answers it with a
    // message of its own.
    if (!read.layout)
        return read.fault == CloudLayoutFault::NoDataEntry ? CloudApply::Damaged
                                                           : CloudApply::Unreadable;
    const CloudLayout& layout = *read.layout;
    // Only a higher number is refused: on version 3033 an archive of 3034 is too new, while 3033
    // and 3032 go on.
    if (layout.version > appVersion()) return CloudApply::TooNew;
    // Every setting it names must fit that setting before anything is written.
    for (SettingItem* item : SettingItem::sAllItem()) {
        const auto it = layout.setting.find(item->key());
        // A setting that the archive leaves out or gives as null is not checked for its kind.
        // Names in the archive that belong to no setting item are never looked up by this loop.
        if (it == layout.setting.end() || it->is_null()) continue;
        if (!settingValueFromJson(item->kind(), *it)) {
            LogUtils::e("cloud layout: the setting " + item->key() +
                        " has a value of another kind");
            // One misfit rejects the whole archive, chart and indicators included. Checking inside
            // the writing loop below would leave the settings before the misfit already changed.
            return CloudApply::Unreadable;
        }
    }
    if (!layout.setting.empty()) {
        for (SettingItem* item : SettingItem::sAllItem())
            item->read(layout.setting);
        // The save is started but not waited for, so Applied can be returned before it has
        // finished.
        engine::leaveUnawaited(SettingData::GetInstance().saveToLocal(), "the downloaded settings");
    }
    // The store takes text, so the JSON is written out again. The test for empty comes first, as
    // storing an empty part would replace the local chart list with nothing.
    if (!layout.chart.empty() && !ChartManager::GetInstance().saveWithString(layout.chart.dump()))
        LogUtils::e("cloud layout: the chart list could not be stored");
    if (!layout.indicator.empty() && !IndicatorTempData::saveToFile(layout.indicator.dump()))
        LogUtils::e("cloud layout: the indicator settings could not be stored");
    return CloudApply::Applied;
}

// ---- Dialog ----

UploadSettingPanel::UploadSettingPanel(QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("cloudLayoutPanel");
    auto* content = new QWidget;
    content->setFixedSize(UiScale::px(kWidth), UiScale::px(kHeight));
    // The column belongs to the inner content widget, not to the panel itself. rebuild() finds
    // that widget again through the column's parent, so the column has to stay its direct layout.
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(UiScale::px(16), UiScale::px(10), UiScale::px(16), UiScale::px(16));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(BaseControl::singleBg(content));
    initState();
    // Fills the first page; it has to come after column_ is set, because rebuild() uses it without
    // a test.
    rebuild();
}

UploadSettingPanel* UploadSettingPanel::open(QWidget* context) {
    auto* panel = new UploadSettingPanel;
    // The context must not be null. The panel is centred in its whole window: a 1200 pixel window
    // and a scaled width of 400 give a left edge of 400.
    QWidget* window = context->window();
    panel->show(context, QPointF((window->width() - UiScale::pxF(kWidth)) / 2,
                                 (window->height() - UiScale::pxF(kHeight)) / 2));
    return panel;
}

void UploadSettingPanel::finish(UploadResultType result) {
    // The result is set before rebuild(), which reads it to choose the page.
    result_ = result;
    GlobalDialogs::HideLoading();
    rebuild();
}

void UploadSettingPanel::upload() {
    // The layout is a snapshot of the moment of the click; changes made while the request is under
    // way do not go up.
    const CloudLayout layout = gatherCloudLayout(ticks[0], ticks[1], ticks[2]);
    GlobalDialogs::ShowLoading(Own().cloudUploading().toStdString());
    const auto archive = encodeCloudLayout(layout);
    // When encoding fails the loading sign is taken away and the page stays as it is, ticks
    // included, because no result is set.
    if (!archive) {
        GlobalDialogs::HideLoading();
        return;
    }
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        finish(UploadResultType::UploadError);
        return;
    }
    // The archive is named after the user's id, so id 1001 uploads "1001.zip". download() has to
    // build the same name, or it would ask for another file than the one stored here.
    auto request = layoutRequest(HttpTransport::Request::Method::post,
                                 Config::GetInstance().getString("cloudLayoutUpload") +
                                     "?path=" + UserData::GetInstance().getStrUserID() + ".zip");
    request.body.assign(archive->begin(), archive->end());
    // Watches the panel's lifetime without prolonging it. Once the panel is gone the pointer has
    // expired, and the handler must test it before it touches any member through `this`.
    std::weak_ptr<int> alive = alive_;
    http->request(std::move(request))
        .then([this, alive,
               stamp = AccountStamp()](const engine::Result<HttpTransport::Answer>& reply) {
            // Another account's layout is neither applied nor reported here.
            if (alive.expired() || !stamp.current()) return GlobalDialogs::HideLoading();
            if (reply.ok() && reply->status != 200) LogUtils::e("upload last log error");
            if (reply.ok() && reply->status == 200) LogUtils::i("cloud layout: uploaded");
            // A reply can arrive and still be a refusal, so success needs both a completed request
            // and status 200. The status is read only after ok(), since a failed request carries
            // no answer.
            finish(reply.ok() && reply->status == 200 ? UploadResultType::UploadSuccess
                                                      : UploadResultType::UploadError);
        });
}

void UploadSettingPanel::download() {
    // Every way out of this method and its handler has to take the loading sign away again, either
    // through finish() or by a direct call.
    GlobalDialogs::ShowLoading(Own().cloudDownloading().toStdString());
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        finish(UploadResultType::DownloadError);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    http->request(layoutRequest(HttpTransport::Request::Method::get,
                                Config::GetInstance().getString("cloudLayoutDownload") +
                                    UserData::GetInstance().getStrUserID() + ".zip"))
        .then([this, alive,
               stamp = AccountStamp()](const engine::Result<HttpTransport::Answer>& reply) {
            // Another account's layout is neither applied nor reported here.
            if (alive.expired() || !stamp.current()) return GlobalDialogs::HideLoading();
            // Leaves before the status is read, because a failed request has no answer to look
            // into.
            if (!reply.ok()) return finish(UploadResultType::DownloadError);
            if (reply->status != 200) {
                LogUtils::e("download last log error");
                return finish(UploadResultType::DownloadError);
            }
            // Hidden here and not left to finish(), because onDownloaded() does not call finish()
            // for a damaged or a too new archive.
            GlobalDialogs::HideLoading();
            onDownloaded(reply->body);
        });
}

void UploadSettingPanel::onDownloaded(std::span<const std::uint8_t> body) {
    // Damaged and TooNew show a message and leave the page and result_ alone, so the user is back
    // where the download was started. Unreadable and Applied set a result and switch to the page
    // with the retry or the done button.
    switch (applyCloudLayout(body)) {
        case CloudApply::Damaged:
            GlobalDialogs::ShowError(Own().cloudFileDamaged().toStdString());
            return;
        case CloudApply::TooNew:
            GlobalDialogs::ShowError(Own().cloudAppTooOld().toStdString());
            return;
        case CloudApply::Unreadable:
            finish(UploadResultType::DownloadError);
            return;
        case CloudApply::Applied:
            LogUtils::i("cloud layout: downloaded and applied; a restart takes it up");
            finish(UploadResultType::DownloadSuccess);
            return;
    }
}

void UploadSettingPanel::rebuild() {
    // Old widgets are hidden at once, so they are out of sight no matter when clearLayout()
    // disposes of them. A click on one of them may be what started this rebuild.
    for (QWidget* w : column_->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->hide();
    clearLayout(column_);
    const Own own;
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(calendarText(S().messageByName("cloudLayout"), SkinMgr::Font(), 15, true));
    titleRow->addStretch(1);
    // Besides a click outside, a close of its own on every page.
    auto* close = calendarButton(utf8("✕"), SkinMgr::LightFont(), [this] { hide(); });
    close->setObjectName("cloudLayoutClose");
    close->setFixedSize(UiScale::px(24), UiScale::px(24));
    titleRow->addWidget(close);
    column_->addLayout(titleRow);
    column_->addSpacing(UiScale::px(12));
    // Filled buttons are white on orange without an outline and mark the main action; the others
    // are outlined on a transparent ground.
    const auto button = [](const QString& text, const char* name, bool filled, double width,
                           std::function<void()> tap) {
        auto* b = calendarButton(text, filled ? QColor(Qt::white) : SkinMgr::Font(), std::move(tap),
                                 filled ? QColor(Qt::transparent) : SkinMgr::OutLine(),
                                 filled ? SkinMgr::Orange() : QColor(Qt::transparent));
        b->setObjectName(name);
        // At least its width, and as wide as its words need.
        const int words = QFontMetrics(calendarFont(Font::DEFAULT_FONT_SIZE() / UiScale::factor()))
                              .horizontalAdvance(text) +
                          UiScale::px(24);
        // The larger width wins. At scale 1, a button asked for at 88 with words 100 wide becomes
        // 124, while words 50 wide leave it at 88.
        b->setFixedSize(std::max(UiScale::px(width), words), UiScale::px(32));
        return b;
    };
    // With no result yet both flags are false, and uploadSide_ alone chooses between the tick list
    // and the start page.
    const bool success = (uploadSide_ && result_ != UploadResultType::None &&
                          result_ != UploadResultType::UploadError) ||
                         (!uploadSide_ && result_ == UploadResultType::DownloadSuccess);
    const bool error = (uploadSide_ && result_ == UploadResultType::UploadError) ||
                       (!uploadSide_ && result_ == UploadResultType::DownloadError);
    if (success || error) {
        // Copied for the button handlers, which run after this method has returned.
        const bool up = uploadSide_;
        auto* mark = calendarText(success ? utf8("✔") : utf8("!"),
                                  success ? SkinMgr::Green() : SkinMgr::Orange(), 30, true);
        mark->setAlignment(Qt::AlignCenter);
        column_->addWidget(mark);
        auto* text =
            calendarText(success ? (up ? S().uploadFinish() : own.cloudDownloadDone())
                                 : (up ? own.cloudUploadFailed() : own.cloudDownloadFailed()),
                         SkinMgr::Font(), 13);
        text->setObjectName("cloudLayoutMessage");
        text->setAlignment(Qt::AlignCenter);
        column_->addWidget(text);
        column_->addStretch(1);
        // After an upload the button only closes the panel. After a download it restarts the
        // program, because the applied layout is taken up at the next start. On failure it repeats
        // the action of the same side, and an upload then gathers the layout afresh with the ticks
        // as they stand.
        QWidget* action = success ? button(S().ok(), "cloudLayoutDone", true, 88,
                                           [this, up] {
                                               if (up) {
                                                   hide();
                                               } else {
                                                   GlobalStartup::restart();
                                               }
                                           })
                                  : button(up ? own.cloudUploadAgain() : own.cloudDownloadAgain(),
                                           "cloudLayoutRetry", true, 88,
                                           [this, up] { up ? upload() : download(); });
        column_->addWidget(action, 0, Qt::AlignHCenter);
    } else if (uploadSide_) {
        for (int i = 0; i < 3; ++i) {
            const bool ticked = ticks[static_cast<std::size_t>(i)];
            const QString name = groupName(i);
            // The row paints the tick and name it captured when it was built, so flipping the
            // value in `ticks` does not change what it shows. The click handler therefore rebuilds
            // the page after the flip.
            auto* row = new CalendarBox(
                [ticked, name](QPainter& p, const QRect& r, bool) {
                    p.setPen(ticked ? SkinMgr::Orange() : SkinMgr::TipFont());
                    p.setFont(calendarFont(15));
                    p.drawText(QRectF(0, 0, UiScale::pxF(20), r.height()), Qt::AlignCenter,
                               ticked ? utf8("☑") : utf8("☐"));
                    p.setPen(SkinMgr::Font());
                    p.setFont(calendarFont(13));
                    p.drawText(QRectF(UiScale::pxF(26), 0, r.width(), r.height()),
                               Qt::AlignLeft | Qt::AlignVCenter, name);
                },
                [this, i](const QPoint&, const QPoint&) {
                    ticks[static_cast<std::size_t>(i)] = !ticks[static_cast<std::size_t>(i)];
                    rebuild();
                });
            row->setObjectName(QStringLiteral("cloudLayoutGroup%1").arg(i));
            row->setFixedHeight(UiScale::px(28));
            column_->addWidget(row);
        }
        column_->addStretch(1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(
            button(S().messageByName("cancel"), "cloudLayoutCancel", false, 140, [this] {
                // Returns to the start page without clearing the ticks, so they are still set when
                // the upload page is opened again.
                uploadSide_ = false;
                rebuild();
            }));
        buttons->addWidget(
            button(S().messageByName("ok"), "cloudLayoutUploadOk", true, 140, [this] {
                // Without a tick the archive would hold a version and nothing to apply, so the
                // upload is not started.
                if (!ticks[0] && !ticks[1] && !ticks[2]) {
                    GlobalDialogs::ShowInfo(Own().cloudTickToUpload().toStdString());
                    return;
                }
                upload();
            }));
        column_->addLayout(buttons);
    } else {
        // The start page only switches sides for an upload, since groups have to be chosen first,
        // whereas the download below begins at once.
        column_->addWidget(button(own.cloudUploadSettings(), "cloudLayoutUploadSide", true, 140,
                                  [this] {
                                      uploadSide_ = true;
                                      rebuild();
                                  }),
                           0, Qt::AlignHCenter);
        column_->addSpacing(UiScale::px(12));
        column_->addWidget(button(own.cloudDownloadSettings(), "cloudLayoutDownload", false, 140,
                                  [this] { download(); }),
                           0, Qt::AlignHCenter);
        column_->addSpacing(UiScale::px(12));
        auto* hint = calendarText(own.cloudHint(), SkinMgr::TipFont(), 11);
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        column_->addWidget(hint);
        column_->addStretch(1);
    }
    BasePageState::rebuild();
}

}  // namespace quillon
