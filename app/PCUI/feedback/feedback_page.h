#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace quillon {

// One message of a ticket's thread.
struct CommunicationItem {
    std::optional<std::string> nick;
    std::optional<std::string> avatar;
    std::optional<std::string> content;
    std::optional<std::string> time;
    std::optional<std::string> kind;
    std::optional<std::string> identity;
};

// One ticket as a thread: its number, status, text, pictures and time, the messages with the
// service's staff and, while the ticket is open, a box for the user's answer. Loading a thread
// refreshes the unread count.
class FeedbackContentPage : public QWidget {
  public:
    static constexpr int kMaxReply = 200;
    FeedbackContentPage(std::int64_t id, std::function<void()> call, QWidget* parent = nullptr);
    ~FeedbackContentPage() override;

    // "等待客服回复", "待用户反馈" or "已结单", in the window's language.
    static QString statusText(std::optional<std::int64_t> status);

    void requestData();
    void requestSubmit(const QString& text);
    void onPressReply();
    void onData(int status, const std::string& body);
    void onSubmitted(int status, const std::string& body);

    std::int64_t id() const { return id_; }
    bool loaded() const { return serialNumber_.has_value(); }
    const std::vector<CommunicationItem>& messages() const { return messages_; }
    std::optional<std::int64_t> status() const { return status_; }
    QPlainTextEdit* replyBox() const { return reply_; }

  private:
    void rebuild();

    std::int64_t id_;
    std::function<void()> call_;
    std::optional<std::string> serialNumber_;
    std::optional<std::string> text_;
    std::optional<std::int64_t> status_;
    std::optional<std::string> createdAt_;
    std::optional<std::string> dataType_;
    std::vector<std::string> pictures_;
    std::vector<CommunicationItem> messages_;
    QVBoxLayout* column_ = nullptr;
    QPlainTextEdit* reply_ = nullptr;
    QString draft_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The feedback panel at the right of the window: a form (problem type, text, one picture,
// contact) and the user's tickets, where a tapped ticket shows its thread.
class FeedbackPage : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr int kMaxText = 200;
    static constexpr int kMinText = 5;
    static constexpr std::int64_t kMaxPictureMiB = 5;
    static constexpr const char* kNetType = "Unknow";

    // `context` is a widget of the window whose height the panel takes.
    explicit FeedbackPage(QWidget* context, QWidget* parent = nullptr);
    ~FeedbackPage() override;
    // The panel at the window's right edge under the top bar of the window of `context`.
    static FeedbackPage* open(QWidget* context, QPointF at);

    // User-perceived characters of a text.
    static int graphemeCount(const QString& text);
    // The body of a new feedback, keys in the service's order.
    nlohmann::ordered_json submission() const;

    void selectTab(int tab);
    void chooseType(int code);
    void setPicture(std::vector<std::uint8_t> bytes);
    void tapSubmit();
    void requestUpload();
    void reset();
    void showThread(std::int64_t id);
    void closeContent();
    void onFeedbackImage(const std::map<int, std::string>& uploaded);
    void onSubmitReply(int status);
    void pickPicture();

    int currentTab() const { return tab_; }
    int chosenType() const { return chosenType_; }
    int characterCount() const { return characters_; }
    bool threadShown() const { return threadShown_; }
    bool hasPicture() const { return picked_.count(0) != 0; }
    QPlainTextEdit* textBox() const { return text_; }
    QLineEdit* contactBox() const { return contact_; }
    QLabel* historyBadge() const { return badge_; }
    FeedbackContentPage* thread() const { return thread_; }
    QWidget* historyView() const { return history_; }

  private:
    void build(QWidget* context);
    void rebuildForm();
    void rebuildHistory();
    void refreshTabs();

    int tab_ = 0;
    int chosenType_ = -1;
    int characters_ = 0;
    bool threadShown_ = false;
    std::optional<std::int64_t> threadId_;
    std::map<int, std::vector<std::uint8_t>> picked_;
    std::map<int, std::string> uploaded_;
    QStackedWidget* pages_ = nullptr;
    QWidget* form_ = nullptr;
    QWidget* history_ = nullptr;
    QVBoxLayout* historyLayout_ = nullptr;
    QStackedWidget* historyStack_ = nullptr;
    QWidget* historyList_ = nullptr;
    // The cards' column while tickets are listed; null with the empty state.
    QVBoxLayout* cardsLayout_ = nullptr;
    // Each ticket's card by its id.
    std::map<std::int64_t, QPointer<QWidget>> cards_;
    std::vector<QWidget*> chips_;
    QPlainTextEdit* text_ = nullptr;
    QLineEdit* contact_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* pictureCount_ = nullptr;
    QWidget* pictureBox_ = nullptr;
    QLabel* badge_ = nullptr;
    std::array<QLabel*, 2> tabLabels_{};
    FeedbackContentPage* thread_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
