/*
 * Lets the user send a feedback ticket with an optional picture and follow earlier tickets as
 * threads in a side panel. Requests go through sendFeedback, which drops an answer when the widget
 * that asked is gone; other results arrive as notifications the panel has registered for. State is
 * kept in fields, and the rebuild methods derive the widgets from it. A submission with a picture
 * takes two steps: the upload goes out first, and the notification carrying its address triggers
 * the post. A thread reads itself anew after an accepted reply instead of adding the message
 * locally.
 */
#include "app/PCUI/feedback/feedback_page.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <memory>

#include "app/DataBase/coins/service_json.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/feedback/feedback_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/about/panel_parts.h"
#include "app/PCUI/tools/file_selector.h"
#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_photo_browser.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

constexpr QRgb kOrange = 0xFFFE7241;
constexpr QRgb kBadge = 0xFFD94C58;
constexpr char32_t kAddPictureGlyph = 0xE52A;

// The label is a pointer to a text getter rather than a text, so the table can be constexpr and
// the wording is fetched when the form is built. The code is what the service receives as the
// type.
struct ProblemType {
    QString (Own::*label)() const;
    int code;
};
// The order here is the order of the chips. Code 0 is a real choice, which is why the form marks
// "nothing chosen" with -1.
constexpr ProblemType kTypes[] = {{&Own::feedbackTypeUse, 1},
                                  {&Own::feedbackTypeNeed, 2},
                                  {&Own::feedbackTypeGripe, 3},
                                  {&Own::feedbackTypeScreen, 4},
                                  {&Own::feedbackTypeOther, 0}};

// Shown by the loading overlay while a feedback or a reply is on its way.
std::string submitting() {
    return Own().feedbackSubmitting().toStdString();
}

std::string said(const QString& text) {
    return text.toStdString();
}

QString orange() {
    // name() gives the #rrggbb form without alpha, here #fe7241, which can be put straight into a
    // style sheet.
    return QColor::fromRgba(kOrange).name();
}

// The service writes its times on China time; the user reads them in the display time zone.
QString shownTime(const std::optional<std::string>& serviceTime) {
    return displayServiceTime(QString::fromStdString(serviceTime.value_or("")));
}

// A request of the feedback service whose failure (no reply at all) also reaches `failed`.
void sendFeedback(DataRequest request, QPointer<QWidget> owner,
                  std::function<void(int, const std::string&)> done, std::function<void()> failed) {
    // Without a client the failure callback runs before this function returns. Callers that show
    // the loading overlay must therefore show it before the call, or the callback would hide it
    // too early and it would stay up.
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e("feedback: no HTTP client");
        if (failed) failed();
        return;
    }
    // This replaces whatever headers the caller had put in the request.
    request.headers = FeedbackData::headers(request.method == DataRequest::Method::post);
    http->request(std::move(request))
        .then([owner, done = std::move(done),
               failed = std::move(failed)](const engine::Result<HttpTransport::Answer>& reply) {
            if (!reply.ok()) {
                // The overlay is the window's, whether or not the screen is still there.
                if (failed) failed();
                return;
            }
            // The callers' handlers capture a bare this, and the owner check is what keeps them
            // from running on a destroyed widget. Error statuses such as 500 also arrive here, so
            // each handler has to judge the status itself.
            if (owner) done(reply->status, std::string(reply->body.begin(), reply->body.end()));
        });
}

// Captures no widget, so it can run after the page that sent the request has closed.
void failedSubmission() {
    GlobalDialogs::HideLoading();
    GlobalDialogs::ShowError(
        intl::formatText(Own().feedbackSubmitFailedBecause(), {Own().networkUnavailable()})
            .toStdString());
}

std::optional<std::string> textMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    // An absent key, a null and a value of another type all come back as nothing, which callers
    // can tell apart from an empty string.
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string messageOf(const Json& reply) {
    // Also works on a reply that did not parse: find on a value that is no object gives end, and
    // the message comes out empty.
    return textMember(reply, "message").value_or(std::string());
}

// A tap on the picture fades the browser in over `all`.
void browseOnTap(PanelPicture* picture, QWidget* context, QStringList all) {
    // The tap handler may outlive the context, so it holds a guarded pointer and does nothing once
    // the context is gone.
    QPointer<QWidget> where(context);
    picture->setOnTap([where, all = std::move(all)] {
        if (where) engine::leaveUnawaited(pushPhotoBrowser(where, all), "the picture browser");
    });
}

// A picture of an address, 64 × 48, opening the browser over `all` on a tap.
QWidget* thumbnail(const std::string& url, QStringList all, QWidget* context) {
    auto* picture = new PanelPicture(64, 48);
    picture->setAddress(url);
    browseOnTap(picture, context, std::move(all));
    return picture;
}

// A page's own ground in the panel colour, with the input boxes of its fields drawn behind them:
// the fields have no fill of their own, and a style sheet above may leave a palette unpainted.
class PageGround final : public QWidget {
  public:
    void setBoxes(std::vector<QPointer<QWidget>> boxes) { boxes_ = std::move(boxes); }

  protected:
    // The boxes are mapped at each paint, so fields that move or resize need no bookkeeping;
    // deleted or hidden ones are skipped. mapTo requires this widget to be an ancestor of each
    // field.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), SkinMgr::Panel());
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::InputBg());
        const double radius = UiScale::pxF(4);
        for (const QPointer<QWidget>& box : boxes_)
            if (box && box->isVisible())
                p.drawRoundedRect(QRectF(QRect(box->mapTo(this, QPoint(0, 0)), box->size())),
                                  radius, radius);
    }

  private:
    std::vector<QPointer<QWidget>> boxes_;
};

// The newest message is the last: a thread opens at its end and stays there as it grows (a
// picture that arrives late), unless the user has scrolled up to read.
void followTheEnd(QScrollArea& scroll) {
    QScrollBar* bar = scroll.verticalScrollBar();
    // The flag is shared because both handlers outlive this function. It starts true so that the
    // first growth of the range already jumps to the end.
    auto atEnd = std::make_shared<bool>(true);
    QObject::connect(bar, &QScrollBar::valueChanged, bar,
                     [bar, atEnd](int value) { *atEnd = value == bar->maximum(); });
    // Growing the range leaves the value alone, so the flag still tells where the user was before.
    // At 300 of 300, growth to 420 moves the bar to 420; at 120 of 300 the flag is false and the
    // bar stays.
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, atEnd](int, int maximum) {
        if (*atEnd) bar->setValue(maximum);
    });
}

}  // namespace

// ---- The thread ----

FeedbackContentPage::FeedbackContentPage(std::int64_t id, std::function<void()> call,
                                         QWidget* parent)
    : QWidget(parent), id_(id), call_(std::move(call)) {
    setObjectName(QStringLiteral("feedbackThread"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Nothing has been read yet, so this first pass shows the waiting ellipsis until the request
    // below is answered.
    rebuild();
    requestData();
}

FeedbackContentPage::~FeedbackContentPage() = default;

QString FeedbackContentPage::statusText(std::optional<std::int64_t> status) {
    const Own own;
    // A missing status equals neither 0 nor 1 and so reads as closed; rebuild likewise gives such
    // a ticket no reply box.
    if (status == 0) return own.feedbackWaitingForStaff();
    if (status == 1) return own.feedbackWaitingForUser();
    return own.feedbackClosed();
}

void FeedbackContentPage::requestData() {
    const std::int64_t id = id_;
    // The failure callback is empty: without any answer the page keeps what it shows, be it the
    // ellipsis or the thread as last read.
    sendFeedback({.url = FeedbackData::contentUrl(id)}, QPointer<QWidget>(this),
                 [this](int status, const std::string& body) { onData(status, body); },
                 // A reply after the page closed still refreshes the unread count.
                 {});
}

void FeedbackContentPage::onData(int status, const std::string& body) {
    if (status != 200) return;
    // With exceptions switched off, a malformed body gives a discarded value instead of throwing.
    // That value is no object, so the lookup below falls back to end and ends in the error
    // message.
    const Json reply = Json::parse(body, nullptr, false);
    const auto code = reply.is_object() ? reply.find("status") : reply.end();
    // Success is checked twice, since the service can answer HTTP 200 and still report a failure
    // in the body's own status member.
    if (code == reply.end() || !code->is_number_integer() || code->get<int>() != 200) {
        GlobalDialogs::ShowError(
            said(intl::formatText(Own().feedbackThreadFailed(), {messageOf(reply)})));
        return;
    }
    const Json* data = serviceMember(reply, "data");
    const Json* comm = data ? serviceMember(*data, "comm") : nullptr;
    if (!comm || !comm->is_object()) {
        LogUtils::e("feedback: a thread without its ticket");
        return;
    }
    // The old thread is dropped only from here on, once the ticket is known to be there; the early
    // returns above leave the shown one untouched.
    messages_.clear();
    // A missing number is stored as empty text, not as nothing, because rebuild takes an unset
    // serialNumber_ to mean the thread has not arrived and would go on showing the ellipsis.
    serialNumber_ = textMember(*comm, "serial_number").value_or(std::string());
    text_ = textMember(*comm, "text");
    const auto state = comm->find("comm_status");
    status_ = state != comm->end() && state->is_number_integer()
                  ? std::optional<std::int64_t>(state->get<std::int64_t>())
                  : std::nullopt;
    createdAt_ = textMember(*comm, "created_at");
    dataType_ = textMember(*comm, "data_type");
    pictures_.clear();
    const auto pictures = comm->find("data");
    // Entries that are not strings are skipped one by one, so a bad entry does not cost the ticket
    // its other pictures. The messages below are filtered in the same way.
    if (pictures != comm->end() && pictures->is_array())
        for (const Json& p : *pictures)
            if (p.is_string()) pictures_.push_back(p.get<std::string>());
    const auto thread = comm->find("communication");
    if (thread != comm->end() && thread->is_array())
        for (const Json& m : *thread)
            if (m.is_object())
                messages_.push_back({textMember(m, "nick"), textMember(m, "avatar"),
                                     textMember(m, "communication"), textMember(m, "comm_time"),
                                     textMember(m, "comm_type"), textMember(m, "identity")});
    FeedbackData::GetInstance().requestUnreadFeedback();
    LogUtils::i("feedback: thread " + std::to_string(id_) + " shows " +
                std::to_string(messages_.size()) + " messages");
    rebuild();
}

void FeedbackContentPage::onPressReply() {
    // A ticket without a reply box yields empty text and ends in the request to enter some.
    const QString text = reply_ ? reply_->toPlainText() : QString();
    // The size counts UTF-16 units, as the counter under the box does, so a character outside the
    // basic plane counts as two.
    if (text.size() > kMaxReply) {
        GlobalDialogs::ShowError(said(Own().feedbackReplyTooLong()));
        return;
    }
    if (text.isEmpty()) {
        GlobalDialogs::ShowError(said(Own().feedbackEnterText()));
        return;
    }
    requestSubmit(text);
}

void FeedbackContentPage::requestSubmit(const QString& text) {
    Json body;
    body["id"] = id_;
    body["comm"] = text.toStdString();
    body["commType"] = "text";
    // Shown before sending, because sendFeedback can report a missing client at once and that
    // failure hides the overlay.
    GlobalDialogs::ShowLoading(submitting());
    sendFeedback(
        {.method = DataRequest::Method::post,
         .url = Config::GetInstance().getString(FeedbackData::kSubmitKey),
         .body = body.dump()},
        QPointer<QWidget>(this),
        [this](int status, const std::string& reply) { onSubmitted(status, reply); },
        failedSubmission);
}

void FeedbackContentPage::onSubmitted(int status, const std::string& body) {
    // Hidden before the status is looked at, so that every branch below ends without the overlay.
    GlobalDialogs::HideLoading();
    if (status != 200) {
        GlobalDialogs::ShowError(
            intl::formatText(Own().feedbackSubmitFailedBecause(), {status}).toStdString());
        return;
    }
    const Json reply = Json::parse(body, nullptr, false);
    const auto code = reply.is_object() ? reply.find("status") : reply.end();
    if (code != reply.end() && code->is_number_integer() && code->get<int>() == 200) {
        GlobalDialogs::ShowInfo(said(Own().feedbackSubmitted()));
        LogUtils::i("feedback: a reply was taken");
        // The box has to be emptied along with the draft: rebuild copies the box back into draft_,
        // so text left in it would reappear after the thread is read again.
        draft_.clear();
        if (reply_) reply_->clear();
        requestData();
        return;
    }
    // The service's own explanation is preferred, and the general text is used when it sends none.
    GlobalDialogs::ShowError(messageOf(reply).empty() ? said(Own().feedbackSubmitFailed())
                                                      : messageOf(reply));
}

void FeedbackContentPage::rebuild() {
    // The draft is saved before clearLayout removes the editor, and the pointer is reset so that
    // nothing reaches the old box afterwards. A reply being typed thus survives the arrival of new
    // messages.
    if (reply_) draft_ = reply_->toPlainText();
    reply_ = nullptr;
    clearLayout(column_);
    if (!serialNumber_) {
        QLabel* loading = panelText(QStringLiteral("…"), 18, SkinMgr::LightFont());
        loading->setObjectName(QStringLiteral("feedbackLoading"));
        column_->addWidget(loading, 1, Qt::AlignCenter);
        return;
    }
    auto* header = new QHBoxLayout;
    header->setContentsMargins(UiScale::margins(12, 0, 12, 5));
    // The callback given by the panel schedules this page for deletion, so nothing may follow it
    // here that relies on the page staying.
    auto* back = new PanelTapLabel(QStringLiteral("‹"), [this] {
        if (call_) call_();
    });
    back->setObjectName(QStringLiteral("feedbackBack"));
    back->setFont(panelFont(18));
    header->addWidget(back);
    header->addWidget(
        panelText(Own().feedbackThreadSerial() + QString::fromStdString(*serialNumber_), 12,
                  SkinMgr::LightFont()),
        1);
    QLabel* state = panelText(statusText(status_), 13, SkinMgr::LightFont());
    state->setObjectName(QStringLiteral("feedbackThreadStatus"));
    header->addWidget(state);
    column_->addLayout(header);
    QLabel* text = panelText(QString::fromStdString(text_.value_or("")), 13, SkinMgr::Font());
    text->setWordWrap(true);
    text->setContentsMargins(UiScale::margins(12, 12, 12, 12));
    column_->addWidget(text);
    // The addresses count as pictures only when the ticket's data type says so. Each thumbnail
    // gets the full list, so the browser opens over all of the ticket's pictures.
    if (dataType_ == "image" && !pictures_.empty()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(UiScale::margins(12, 0, 0, 12));
        QStringList all;
        for (const std::string& p : pictures_)
            all << QString::fromStdString(p);
        for (const std::string& p : pictures_)
            row->addWidget(thumbnail(p, all, this));
        row->addStretch(1);
        column_->addLayout(row);
    }
    QLabel* created = panelText(shownTime(createdAt_), 12, SkinMgr::TipFont());
    created->setContentsMargins(UiScale::margins(12, 0, 12, 12));
    column_->addWidget(created);
    column_->addWidget(panelLine(SkinMgr::Line()));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("feedbackThreadScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Connected before the rows are put in, so that the first change of the scroll range is
    // already followed.
    followTheEnd(*scroll);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(UiScale::margins(12, 0, 12, 0));
    for (const CommunicationItem& m : messages_) {
        auto* row = new QHBoxLayout;
        auto* avatar = new PanelPicture(32, 32);
        if (m.avatar && !m.avatar->empty())
            avatar->setAddress(*m.avatar);
        else
            avatar->setPackImage("img/actor.png");
        row->addWidget(avatar, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        // Any other identity, including a missing one, is treated as the user's side.
        const bool staff = m.identity == "server";
        const QString nick =
            m.nick && !m.nick->empty() ? QString::fromStdString(*m.nick) : S().visitorName();
        QLabel* nickLabel =
            panelText(nick, 12, staff ? QColor::fromRgba(kOrange) : SkinMgr::LightFont());
        nickLabel->setObjectName(staff ? QStringLiteral("feedbackStaffNick")
                                       : QStringLiteral("feedbackUserNick"));
        texts->addWidget(nickLabel);
        // For an image message the content is the picture's address rather than text. A message
        // without a kind falls to the text branch.
        if (m.kind == "image") {
            auto* picture = new PanelPicture(100, 75);
            const std::string url = m.content.value_or("");
            picture->setAddress(url);
            browseOnTap(picture, this, QStringList{QString::fromStdString(url)});
            texts->addWidget(picture);
        } else {
            QLabel* content =
                panelText(QString::fromStdString(m.content.value_or("")), 13, SkinMgr::Font());
            content->setObjectName(QStringLiteral("feedbackMessage"));
            content->setWordWrap(true);
            content->setTextInteractionFlags(Qt::TextSelectableByMouse);
            texts->addWidget(content);
        }
        texts->addWidget(panelText(shownTime(m.time), 12, SkinMgr::TipFont()));
        row->addLayout(texts, 1);
        rows->addLayout(row);
        rows->addWidget(panelLine(SkinMgr::PrimaryBg()));
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    column_->addWidget(scroll, 1);
    // Below the messages, not among them: however long the thread grows, the box for the next
    // reply stays in the panel.
    if (status_ && *status_ != 2) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(UiScale::margins(12, 16, 12, 16));
        box->setSpacing(UiScale::px(16));
        reply_ = new QPlainTextEdit;
        reply_->setObjectName(QStringLiteral("feedbackReply"));
        reply_->setPlaceholderText(Own().feedbackReplyHint());
        reply_->setFixedHeight(UiScale::px(150));
        // Filled before the textChanged handler is connected, so the restored draft does not run
        // it; the counter is set by hand below for that reason.
        reply_->setPlainText(draft_.left(kMaxReply));
        box->addWidget(reply_);
        auto* counter = panelText({}, 12, SkinMgr::TipFont());
        counter->setObjectName(QStringLiteral("feedbackReplyCounter"));
        counter->setAlignment(Qt::AlignRight);
        const auto count = [counter](const QString& typed) {
            counter->setText(QStringLiteral("%1/%2").arg(typed.size()).arg(kMaxReply));
        };
        count(reply_->toPlainText());
        // The counter is the context object, so the connection ends with it. The handler is then
        // never called with a counter that is gone.
        connect(reply_, &QPlainTextEdit::textChanged, counter, [edit = reply_, count] {
            QString typed = edit->toPlainText();
            if (typed.size() > kMaxReply) {
                // The first 200 code units, never half of a character outside the basic plane.
                int keep = kMaxReply;
                // Index 199 is the last unit kept. If it holds the first half of a surrogate pair,
                // keep drops to 199 and the whole character goes.
                if (typed.at(keep - 1).isHighSurrogate()) --keep;
                typed.truncate(keep);
                // Without the blocker, setPlainText would emit textChanged and enter this handler
                // again. It also puts the cursor at the start, hence the move to the end.
                const QSignalBlocker quiet(edit);
                edit->setPlainText(typed);
                edit->moveCursor(QTextCursor::End);
            }
            count(typed);
        });
        box->addWidget(counter);
        auto* send = new PanelTapLabel(Own().feedbackReply(), [this] { onPressReply(); });
        send->setObjectName(QStringLiteral("feedbackReplyButton"));
        send->setAlignment(Qt::AlignCenter);
        send->setFixedHeight(UiScale::px(40));
        send->setStyleSheet(
            QStringLiteral("background: %1; color: white; border-radius: 8px;").arg(orange()));
        box->addWidget(send);
        column_->addLayout(box);
    }
}

// ---- The panel ----

FeedbackPage::FeedbackPage(QWidget* context, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName(QStringLiteral("feedbackPage"));
    // The side frame animates and takes the window's height, so both come before it.
    initRightToLeftAnim();
    build(context);
    FeedbackData::GetInstance().requestHistory();
    addNotify(topics::kFeedbackHistory, [this] {
        // An open thread stays as it is, with the reply being typed; the list follows on closing.
        if (thread_ && tab_ == 1) return refreshTabs();
        rebuildHistory();
    });
    // The flag that comes with the notification is not used; refreshTabs reads the count itself.
    addNotify(topics::kFeedbackUnread, [this](bool) { refreshTabs(); });
    addNotify(topics::kFeedbackImage,
              [this](const std::map<int, std::string>& uploaded) { onFeedbackImage(uploaded); });
    addNotify(topics::kImagePicked, [this](const std::string& path) {
        QFile file(QString::fromStdString(path));
        // An empty path or an unreadable file leaves the current picture in place without a
        // message, unlike a pick through the form's own dialog, which reports an unreadable file.
        if (path.empty() || !file.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = file.readAll();
        setPicture({bytes.begin(), bytes.end()});
    });
    initState();
}

FeedbackPage::~FeedbackPage() = default;

FeedbackPage* FeedbackPage::open(QWidget* context, QPointF at) {
    QWidget* window = context->window();
    // A window that already shows the panel gets that one back, with its form as typed. A panel
    // that is hiding does not count, and a new one is built instead.
    if (auto* shown = window->findChild<FeedbackPage*>(QStringLiteral("feedbackPage"));
        shown && !shown->isHiding())
        return shown;
    auto* page = new FeedbackPage(context);
    page->show(context, at, 360, 0, BasePopupPanel::kBottomRight);
    return page;
}

int FeedbackPage::graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary passed closes one user-perceived character, so a letter followed by a
    // combining accent counts once although it is two code units. Empty text has no next boundary
    // and gives 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

Json FeedbackPage::submission() const {
    Json body;
    // The code travels as text, for example "4", and not as a number.
    body["type"] = std::to_string(chosenType_);
    body["contacts"] = contact_->text().toStdString();
    body["text"] = text_->toPlainText().toStdString();
    body["system"] = "trader";
    body["os"] = PlatformData::GetPlatformString();
    body["app_version"] = Config::GetInstance().getString("UpdateTime", "20220223");
    body["os_version"] = PlatformData::strOSVersion();
    body["brand"] = PlatformData::strBrand();
    body["net_type"] = kNetType;
    body["model"] = PlatformData::strModel();
    // Both members are left out when no upload has reported an address. The map is ordered by
    // slot, and so is the list.
    if (!uploaded_.empty()) {
        Json list = Json::array();
        for (const auto& [slot, url] : uploaded_)
            list.push_back(url);
        body["data"] = list;
        body["data_type"] = "image";
    }
    return body;
}

void FeedbackPage::selectTab(int tab) {
    if (tab == tab_) return;
    // Set before the calls below, because refreshTabs colours the labels by it and rebuildHistory
    // returns early unless it is 1.
    tab_ = tab;
    pages_->setCurrentIndex(tab);
    refreshTabs();
    // An open thread waited behind the form with its draft: it shows again, read anew.
    if (tab == 1 && thread_ && threadShown_) thread_->requestData();
    rebuildHistory();
}

void FeedbackPage::chooseType(int code) {
    chosenType_ = code;
    rebuildForm();
}

void FeedbackPage::setPicture(std::vector<std::uint8_t> bytes) {
    // The form keeps a single picture in slot 0, so a new choice replaces the former one.
    // tapSubmit and rebuildForm read the same slot.
    picked_[0] = std::move(bytes);
    rebuildForm();
}

void FeedbackPage::pickPicture() {
    // The panel can be closed while the file dialog is open, so the continuation checks a guarded
    // pointer before touching it.
    QPointer<FeedbackPage> self(this);
    askOpenPath(this, "images", {"png", "jpg"})
        .then([self](const engine::Result<std::optional<std::string>>& path) {
            // A failed selection, or one without a path, leaves the picture as it was.
            if (!self || !path.ok() || !path.value()) return;
            QFile file(QString::fromStdString(*path.value()));
            if (!file.open(QIODevice::ReadOnly)) {
                GlobalDialogs::ShowError(said(Own().feedbackPictureUnreadable()));
                return;
            }
            const QByteArray bytes = file.readAll();
            self->setPicture({bytes.begin(), bytes.end()});
        });
}

void FeedbackPage::tapSubmit() {
    // This lower limit counts UTF-16 units, while the upper limit in the text handler counts
    // user-perceived characters.
    if (text_->toPlainText().size() < kMinText) {
        GlobalDialogs::ShowError(said(Own().feedbackTextTooShort()));
        return;
    }
    if (chosenType_ == -1) {
        GlobalDialogs::ShowError(said(Own().feedbackTypeUnchosen()));
        return;
    }
    const auto picture = picked_.find(0);
    if (picture != picked_.end()) {
        // The division drops the fraction: 3145727 bytes give 2 and 3145728 give 3. A picture of
        // exactly kMaxPictureMiB is therefore refused already.
        const auto mib = static_cast<std::int64_t>(picture->second.size() / 1048576);
        if (mib >= kMaxPictureMiB) {
            GlobalDialogs::ShowError(said(Own().feedbackPictureTooLarge()));
            return;
        }
        // Nothing is posted yet on this path. The feedback itself goes out from onFeedbackImage,
        // once the upload's address has arrived for slot 0.
        GlobalProcesses::sendUploadImage(HeadPickerType::Feedback, picture->second, 0);
        GlobalDialogs::ShowLoading(submitting());
        return;
    }
    GlobalDialogs::ShowLoading(submitting());
    requestUpload();
}

void FeedbackPage::onFeedbackImage(const std::map<int, std::string>& uploaded) {
    // Addresses are merged by slot, so a later upload for the same slot replaces the earlier
    // address.
    for (const auto& [slot, url] : uploaded)
        uploaded_[slot] = url;
    GlobalDialogs::ShowLoading(submitting());
    requestUpload();
}

void FeedbackPage::requestUpload() {
    // The body is built at this moment, so with a picture it has to run after uploaded_ has been
    // filled. It also carries the text and contact as they stand now.
    sendFeedback(
        {.method = DataRequest::Method::post,
         .url = FeedbackData::newFeedbackUrl(),
         .body = submission().dump()},
        QPointer<QWidget>(this), [this](int status, const std::string&) { onSubmitReply(status); },
        failedSubmission);
}

void FeedbackPage::onSubmitReply(int status) {
    GlobalDialogs::HideLoading();
    if (status != 200) {
        GlobalDialogs::ShowError(said(Own().feedbackSubmitFailed()));
        // The form is left as it is, so the user can submit again without retyping.
        return;
    }
    GlobalDialogs::ShowSuccess(said(Own().feedbackSubmitted()));
    LogUtils::i(std::string("feedback: a new feedback was taken") +
                (uploaded_.empty() ? "" : " with its picture"));
    // Asks for the list again so that the new ticket can appear in it; the history notification
    // then rebuilds the cards.
    FeedbackData::GetInstance().requestHistory();
    reset();
}

void FeedbackPage::reset() {
    // Puts the choice back to "none", which tapSubmit refuses, so the next feedback needs a type
    // of its own.
    chosenType_ = -1;
    contact_->clear();
    text_->clear();
    picked_.clear();
    uploaded_.clear();
    // Clearing the text has already brought characters_ to 0 through its change handler. This last
    // pass is still needed because the picture is dropped after that.
    rebuildForm();
}

void FeedbackPage::showThread(std::int64_t id) {
    // Only the wish is recorded here; rebuildHistory creates or reuses the thread page to match
    // it.
    threadId_ = id;
    threadShown_ = true;
    rebuildHistory();
}

void FeedbackPage::closeContent() {
    // The id may stay behind, since threadShown_ decides whether a thread is on screen.
    threadShown_ = false;
    rebuildHistory();
}

void FeedbackPage::refreshTabs() {
    for (int t = 0; t < 2; ++t)
        tabLabels_[static_cast<std::size_t>(t)]->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold; border-bottom: %2;")
                .arg(t == tab_ ? orange() : SkinMgr::Font().name(),
                     t == tab_ ? QStringLiteral("2px solid ") + orange() : QStringLiteral("none")));
    // The count is read from the store on each call, so the badge is right whichever event led
    // here. At 0 it is hidden, not shown as a zero.
    const std::int64_t unread = FeedbackData::GetInstance().unreadCount();
    badge_->setVisible(unread > 0);
    badge_->setText(QString::number(unread));
}

void FeedbackPage::build(QWidget* context) {
    const S s;
    const Own own;
    auto* tabs = new QWidget;
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(UiScale::px(16));
    const QString titles[] = {s.feedback(), own.feedbackHistory()};
    // The tab number doubles as the index in pages_, so the form must be added to that stack first
    // and the history second.
    for (int t = 0; t < 2; ++t) {
        auto* label = new PanelTapLabel(titles[t], [this, t] { selectTab(t); });
        label->setObjectName(t == 0 ? QStringLiteral("feedbackFormTab")
                                    : QStringLiteral("feedbackHistoryTab"));
        label->setFont(panelFont(15, 700));
        tabLabels_[static_cast<std::size_t>(t)] = label;
        tabRow->addWidget(label);
        if (t == 1) {
            badge_ =
                panelPill({}, 11, Qt::white, QColor::fromRgba(kBadge), 8, QMargins(3, 0, 3, 0));
            badge_->setObjectName(QStringLiteral("feedbackBadge"));
            tabRow->addWidget(badge_);
        }
    }

    pages_ = new QStackedWidget;
    auto* formScroll = new QScrollArea;
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    auto* formGround = new PageGround;
    form_ = formGround;
    auto* formColumn = new QVBoxLayout(form_);
    formColumn->setContentsMargins(UiScale::margins(12, 16, 12, 20));
    formColumn->setSpacing(UiScale::px(12));
    formColumn->addWidget(panelText(own.feedbackProblemType(), 13, SkinMgr::Font()));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(UiScale::px(8));
    for (const ProblemType& type : kTypes) {
        auto* chip =
            new PanelTapLabel((own.*type.label)(), [this, code = type.code] { chooseType(code); });
        chip->setObjectName(QStringLiteral("feedbackType%1").arg(type.code));
        chip->setAlignment(Qt::AlignCenter);
        chip->setFixedSize(UiScale::size(58, 32));
        // rebuildForm reads the code back from this property to find the chosen chip, as chips_
        // holds plain widgets.
        chip->setProperty("code", type.code);
        chips_.push_back(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    formColumn->addLayout(chips);
    auto* textHead = new QHBoxLayout;
    textHead->addWidget(panelText(own.feedbackDetails(), 13, SkinMgr::Font()));
    textHead->addStretch(1);
    counter_ = panelText({}, 12, SkinMgr::TipFont());
    counter_->setObjectName(QStringLiteral("feedbackCounter"));
    textHead->addWidget(counter_);
    formColumn->addLayout(textHead);
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("feedbackText"));
    text_->setPlaceholderText(own.feedbackTextHint());
    text_->setFixedHeight(UiScale::px(9 * 20));
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        QString typed = text_->toPlainText();
        // Pasted text can pass the limit in one step, so the handler trims the text afterwards
        // instead of refusing single keys.
        if (graphemeCount(typed) > kMaxText) {
            // Keeps the first 200 user-perceived characters.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, typed);
            for (int i = 0; i < kMaxText; ++i)
                finder.toNextBoundary();
            // After 200 steps the position is an offset in code units and may well exceed 200: 200
            // emoji of two units each are cut at 400.
            typed.truncate(finder.position());
            // Keeps setPlainText from starting this handler again while it is still running.
            const QSignalBlocker quiet(text_);
            text_->setPlainText(typed);
            text_->moveCursor(QTextCursor::End);
        }
        // Kept in a field so that rebuildForm can show the number without splitting the text
        // again.
        characters_ = graphemeCount(typed);
        rebuildForm();
    });
    formColumn->addWidget(text_);
    auto* pictureRow = new QHBoxLayout;
    auto* box = new PanelPicture(40, 40);
    box->setObjectName(QStringLiteral("feedbackPicture"));
    box->setOnTap([this] { pickPicture(); });
    box->setStyleSheet(
        QStringLiteral("border: 1px solid %1; border-radius: 4px;").arg(SkinMgr::TipFont().name()));
    pictureBox_ = box;
    pictureRow->addWidget(box);
    auto* pictureText = new QVBoxLayout;
    pictureCount_ = panelText({}, 12, SkinMgr::TipFont());
    pictureCount_->setObjectName(QStringLiteral("feedbackPictureCount"));
    pictureText->addWidget(pictureCount_);
    pictureText->addWidget(panelText(own.feedbackPictureLimit(), 12, SkinMgr::TipFont()));
    pictureRow->addLayout(pictureText, 1);
    formColumn->addLayout(pictureRow);
    formColumn->addWidget(panelText(s.fbContact(), 13, SkinMgr::Font()));
    contact_ = new QLineEdit;
    contact_->setObjectName(QStringLiteral("feedbackContact"));
    contact_->setPlaceholderText(own.feedbackContactHint());
    contact_->setFixedHeight(UiScale::px(32));
    connect(contact_, &QLineEdit::returnPressed, this, [this] { tapSubmit(); });
    formColumn->addWidget(contact_);
    auto* submit = new PanelTapLabel(s.submit(), [this] { tapSubmit(); });
    submit->setObjectName(QStringLiteral("feedbackSubmit"));
    submit->setAlignment(Qt::AlignCenter);
    submit->setFixedHeight(UiScale::px(32));
    submit->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 4px;").arg(orange()));
    formColumn->addSpacing(UiScale::px(20));
    formColumn->addWidget(submit);
    formColumn->addStretch(1);
    // By now both fields sit in the form's layout, so the ground is their ancestor, as its
    // painting requires.
    formGround->setBoxes({text_, contact_});
    formScroll->setWidget(form_);
    pages_->addWidget(formScroll);
    // Opaque, so the charts under the side panel do not show through its pages.
    QPalette ground = pages_->palette();
    ground.setColor(QPalette::Window, SkinMgr::Panel());
    for (QWidget* page : {static_cast<QWidget*>(pages_), formScroll->viewport(), form_}) {
        page->setPalette(ground);
        page->setAutoFillBackground(true);
    }

    // This ground is given no boxes and so paints just the panel colour.
    history_ = new PageGround;
    history_->setObjectName(QStringLiteral("feedbackHistory"));
    historyLayout_ = new QVBoxLayout(history_);
    historyLayout_->setContentsMargins(0, UiScale::px(6), 0, 0);
    historyLayout_->setSpacing(0);
    // The list stays beneath an open thread, with its pictures and its scroll place.
    historyStack_ = new QStackedWidget;
    historyList_ = new QWidget;
    auto* listColumn = new QVBoxLayout(historyList_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    historyStack_->addWidget(historyList_);
    historyLayout_->addWidget(historyStack_, 1);
    pages_->addWidget(history_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createRigthPanel(context, pages_, {.titleWidget = tabs}));
    // Runs last because it touches the chips, the counters and the picture box, which must all
    // exist by then.
    rebuildForm();
    refreshTabs();
}

void FeedbackPage::rebuildForm() {
    for (QWidget* chip : chips_) {
        const bool chosen = chip->property("code").toInt() == chosenType_;
        chip->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 4px; %3")
                .arg(SkinMgr::PrimaryBg().name(), chosen ? orange() : SkinMgr::LightFont().name(),
                     chosen ? QStringLiteral("border: 1px solid ") + orange() : QString()));
    }
    counter_->setText(QString::number(characters_) + QStringLiteral("/200"));
    pictureCount_->setText(intl::formatText(Own().feedbackPictureCount(), {hasPicture() ? 1 : 0}));
    // The cast holds because build stores a PanelPicture in this field.
    auto* box = static_cast<PanelPicture*>(pictureBox_);
    if (hasPicture()) {
        QPixmap picture;
        // at() throws when slot 0 is missing, so hasPicture may be true only while that slot is
        // filled.
        const auto& bytes = picked_.at(0);
        picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
        box->setPixmap(picture);
    } else {
        box->setPixmap(MyIcon::pixmap(kAddPictureGlyph, SkinMgr::TipFont(), UiScale::px(20)));
    }
}

namespace {

// One ticket of the history list. A refresh of the list updates it in place: its pictures stay
// loaded while their addresses stay, and the list keeps its scroll place.
class FeedbackCard final : public QWidget {
  public:
    // The handlers read id_ when tapped, not when built, so a card that is filled again opens its
    // current ticket.
    FeedbackCard(std::function<void(std::int64_t)> open, QWidget* context)
        : open_(std::move(open)), context_(context) {
        setObjectName(QStringLiteral("feedbackCard"));
        setStyleSheet(QStringLiteral("#feedbackCard { background: %1; border-radius: 4px; }")
                          .arg(SkinMgr::PrimaryBg().name()));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, UiScale::px(8));
        auto* head = new QHBoxLayout;
        head->setContentsMargins(UiScale::margins(12, 6, 12, 6));
        serial_ = panelText({}, 12, SkinMgr::LightFont());
        head->addWidget(serial_, 1);
        state_ = panelText({}, 13, SkinMgr::LightFont());
        state_->setObjectName(QStringLiteral("feedbackCardStatus"));
        state_->setCursor(Qt::PointingHandCursor);
        head->addWidget(state_);
        column->addLayout(head);
        column->addWidget(panelLine(SkinMgr::Line()));
        text_ = new PanelTapLabel({}, [this] { open_(id_); });
        text_->setWordWrap(true);
        text_->setContentsMargins(UiScale::margins(12, 8, 12, 8));
        column->addWidget(text_);
        pictures_ = new QHBoxLayout;
        pictures_->setContentsMargins(UiScale::margins(12, 0, 0, 0));
        column->addLayout(pictures_);
        created_ = panelText({}, 12, SkinMgr::TipFont());
        created_->setContentsMargins(UiScale::margins(12, 0, 8, 0));
        column->addWidget(created_);
        // An empty label outside the layout, laid over the head line so that a tap anywhere on it
        // opens the ticket. Its width is the panel's 360 less the list's margins of 12 on each
        // side, which makes 336. It has to be raised to lie above the labels beneath it.
        auto* tap = new PanelTapLabel(
            {}, [this] { open_(id_); }, this);
        tap->setObjectName(QStringLiteral("feedbackCardOpen"));
        tap->setGeometry(0, 0, UiScale::px(336), UiScale::px(32));
        tap->raise();
    }

    void fill(const FeedbackHistoryItem& ticket) {
        // A ticket without an id becomes 0, the same value rebuildHistory uses as its key.
        id_ = ticket.id.value_or(0);
        setProperty("ticketId", static_cast<qlonglong>(id_));
        const Own own;
        serial_->setText(own.feedbackCardSerial() +
                         QString::fromStdString(ticket.serialNumber.value_or("")));
        // Status 1 is the state that stands out in orange. Anything other than 0 or 1, including
        // none, reads as closed.
        const bool answered = ticket.status == 1;
        const QString state = ticket.status == 0 ? own.feedbackWaitingForStaff()
                              : answered         ? own.feedbackAnswered()
                                                 : own.feedbackClosed();
        state_->setText(state + QStringLiteral(" ›"));
        QPalette palette = state_->palette();
        palette.setColor(QPalette::WindowText,
                         answered ? QColor::fromRgba(kOrange) : SkinMgr::LightFont());
        state_->setPalette(palette);
        text_->setText(QString::fromStdString(ticket.text.value_or("")));
        created_->setText(shownTime(ticket.createdAt));
        // An unchanged list skips the picture row altogether, so a refresh does not disturb
        // thumbnails already there.
        if (ticket.data != addresses_) showPictures(ticket.data);
    }

  private:
    void showPictures(const std::vector<std::string>& addresses) {
        // Pictures whose address stays are kept as loaded; only new addresses are fetched.
        std::map<std::string, QWidget*> kept;
        // takeAt hands over the layout item but leaves its widget alive, so the item is deleted
        // here and the widget kept for reuse. The closing stretch has no widget and just goes.
        while (QLayoutItem* item = pictures_->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                const std::string at = w->property("address").toString().toStdString();
                // The map holds one widget per address; when an address occurred twice, the second
                // widget cannot be stored and is dropped.
                if (!kept.emplace(at, w).second) w->deleteLater();
            }
            delete item;
        }
        QStringList all;
        for (const std::string& p : addresses)
            all << QString::fromStdString(p);
        for (const std::string& p : addresses) {
            QWidget* picture = nullptr;
            if (const auto it = kept.find(p); it != kept.end()) {
                picture = it->second;
                // Taken out so that it is used once and survives the clean-up below. Going from a,
                // b to b, c moves b over, creates c and deletes a; an address listed twice gets a
                // fresh second thumbnail.
                kept.erase(it);
                // The browser opens over the ticket's pictures as they are now.
                browseOnTap(static_cast<PanelPicture*>(picture), context_, all);
            } else {
                picture = thumbnail(p, all, context_);
                // The address is the key by which the next refresh recognises this thumbnail.
                picture->setProperty("address", QString::fromStdString(p));
            }
            pictures_->addWidget(picture);
        }
        for (const auto& [at, w] : kept)
            w->deleteLater();
        if (!addresses.empty()) pictures_->addStretch(1);
        // Remembered last, as the value the next fill compares with.
        addresses_ = addresses;
    }

    std::function<void(std::int64_t)> open_;
    QPointer<QWidget> context_;
    std::int64_t id_ = 0;
    QLabel* serial_ = nullptr;
    QLabel* state_ = nullptr;
    PanelTapLabel* text_ = nullptr;
    QHBoxLayout* pictures_ = nullptr;
    QLabel* created_ = nullptr;
    std::vector<std::string> addresses_;
};

}  // namespace

void FeedbackPage::rebuildHistory() {
    // Comes before the early return, because the tabs and the badge are visible whichever page
    // shows.
    refreshTabs();
    // While the form shows, the history keeps what it has; it follows when it is shown again.
    if (tab_ != 1) return;
    if (threadShown_ && threadId_) {
        // The page is reused while the ticket stays the same, which keeps its draft. Another
        // ticket gets a new page, whose constructor starts the request.
        if (!thread_ || thread_->id() != *threadId_) {
            if (thread_) thread_->deleteLater();
            thread_ = new FeedbackContentPage(*threadId_, [this] { closeContent(); });
            historyStack_->addWidget(thread_);
        }
        historyStack_->setCurrentWidget(thread_);
        return;
    }
    if (thread_) {
        // Called from the thread's own back control: it goes once that event is done.
        thread_->hide();
        thread_->deleteLater();
        // Reset at once, as the deletion happens later and a new thread may be opened before it.
        thread_ = nullptr;
    }
    historyStack_->setCurrentWidget(historyList_);
    const auto& tickets = FeedbackData::GetInstance().list();
    if (tickets.empty()) {
        // No card layout but something in the column means the empty notice is already up, so it
        // is not built again.
        if (!cardsLayout_ && historyList_->layout()->count() > 0) return;
        clearLayout(historyList_->layout());
        // The cards lie inside the scroll area just cleared, so their map and layout pointer must
        // be dropped with it. A null cardsLayout_ also tells the next filled list to build a new
        // scroll area.
        cards_.clear();
        cardsLayout_ = nullptr;
        static_cast<QVBoxLayout*>(historyList_->layout())
            ->addWidget(NoDataWidget::noDataUI(), 1, Qt::AlignCenter);
        return;
    }
    if (!cardsLayout_) {
        clearLayout(historyList_->layout());
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("feedbackHistoryScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* list = new QWidget;
        cardsLayout_ = new QVBoxLayout(list);
        cardsLayout_->setContentsMargins(UiScale::margins(12, 0, 12, 0));
        cardsLayout_->setSpacing(UiScale::px(12));
        scroll->setWidget(list);
        historyList_->layout()->addWidget(scroll);
    }
    // The cards in the store's order, each kept by its ticket's id.
    while (QLayoutItem* item = cardsLayout_->takeAt(0))
        delete item;
    // Collects the cards of this pass; comparing it with cards_ afterwards shows which ones have
    // lost their ticket.
    std::map<std::int64_t, QPointer<QWidget>> shown;
    for (const FeedbackHistoryItem& ticket : tickets) {
        const std::int64_t id = ticket.id.value_or(0);
        // The first ticket with an id wins. Tickets without one share the key 0, so no more than
        // one of them gets a card.
        if (shown.contains(id)) continue;
        QPointer<QWidget> card;
        // The guarded pointer is checked as well, so a card that was deleted elsewhere is built
        // anew.
        if (const auto it = cards_.find(id); it != cards_.end() && it->second) card = it->second;
        if (!card) card = new FeedbackCard([this](std::int64_t open) { showThread(open); }, this);
        // New and reused cards go through the same fill, since the constructor leaves the texts
        // empty.
        static_cast<FeedbackCard*>(card.data())->fill(ticket);
        cardsLayout_->addWidget(card);
        card->setVisible(true);
        shown[id] = card;
    }
    for (const auto& [id, card] : cards_)
        if (card && !shown.contains(id)) card->deleteLater();
    // Replaced after the loop above, which still needs the old map to find the cards to delete.
    cards_ = std::move(shown);
    // The former stretch was deleted with the other layout items, so it is added again each time
    // to keep the cards at the top.
    cardsLayout_->addStretch(1);
}

}  // namespace quillon
