/*
 * Turns instrument names into upper-case full pinyin and initials on a worker thread, so that the
 * window's loop stays free. connect() starts the worker, which sends back the address of its own
 * inbox; the window answers with the names and a reply inbox, and the worker sends one list of
 * results. That list goes to StockData on the window's loop, then finishJob() joins the thread and
 * starts a waiting job. Each name is cut into pieces by readName(), from which both spellings are
 * joined. The threads share only inboxes and a cancel flag.
 */
#include "app/DataBase/catalogue/isolate_thread.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/PCData/log_utils.h"
#include "engine/core/engine.h"

namespace quillon {

namespace {

// Words the transliterator reads character by character with the wrong reading; the
// instrument names meet these often (banks, places).
struct WordReading {
    std::u16string_view word;
    std::array<std::string_view, 2> syllables;
};
// The words are in simplified characters because readHanRun() converts the text before it looks
// here. The first matching entry wins. Syllables are lower-case ASCII, one per character, so that
// the initials come out right.
constexpr WordReading kWordReadings[] = {
    {u"银行", {"yin", "hang"}},
    {u"行业", {"hang", "ye"}},
    {u"中行", {"zhong", "hang"}},
    {u"工行", {"gong", "hang"}},
    {u"建行", {"jian", "hang"}},
    {u"农行", {"nong", "hang"}},
    {u"交行", {"jiao", "hang"}},
    {u"招行", {"zhao", "hang"}},
    {u"长江", {"chang", "jiang"}},
    {u"长城", {"chang", "cheng"}},
    {u"长沙", {"chang", "sha"}},
    {u"长安", {"chang", "an"}},
    {u"长春", {"chang", "chun"}},
    {u"厦门", {"xia", "men"}},
    // Places and industries first read wrong by the character: 成都 as "chengdou".
    {u"成都", {"cheng", "du"}},
    {u"首都", {"shou", "du"}},
    {u"京都", {"jing", "du"}},
    {u"都市", {"du", "shi"}},
    {u"蚌埠", {"beng", "bu"}},
    {u"六安", {"lu", "an"}},
    {u"番禺", {"pan", "yu"}},
    {u"单县", {"shan", "xian"}},
    {u"长虹", {"chang", "hong"}},
    {u"长寿", {"chang", "shou"}},
    {u"长电", {"chang", "dian"}},
    {u"长源", {"chang", "yuan"}},
    {u"长航", {"chang", "hang"}},
    {u"调味", {"tiao", "wei"}},
    {u"音乐", {"yin", "yue"}},
    {u"行情", {"hang", "qing"}},
};

// U+3007, the ideographic zero, lies outside the main block and is named separately. Characters
// beyond these ranges are passed through as unchanged text.
bool isHan(UChar32 c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || c == 0x3007;
}

// One converter set per thread: transliterators are not safe to share between threads and
// expensive to build.
struct Converters {
    // Either pointer is null when ICU could not build the converter; the readers test for that and
    // go on without the step.
    std::unique_ptr<icu::Transliterator> simplify;
    std::unique_ptr<icu::Transliterator> latin;

    Converters() {
        UErrorCode status = U_ZERO_ERROR;
        simplify.reset(
            icu::Transliterator::createInstance("Traditional-Simplified", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            LogUtils::e(fmt::format("pinyin: no Traditional-Simplified ({})", u_errorName(status)));
            simplify.reset();
        }
        // Must be reset, as ICU calls do nothing when they are handed a status that already holds
        // a failure.
        status = U_ZERO_ERROR;
        // Han-Latin writes tone marks, Latin-ASCII strips them and Lower folds the case, so "háng"
        // becomes "hang", the only form isSyllable() accepts.
        latin.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower",
                                                        UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            LogUtils::e(fmt::format("pinyin: no Han-Latin ({})", u_errorName(status)));
            latin.reset();
        }
    }
    static Converters& forThisThread() {
        thread_local Converters converters;
        return converters;
    }
};

// The reading of a Han character, or none when the converter gives no Latin syllable.
bool isSyllable(const std::string& text) {
    // joinInitials() takes the first letter of a Han piece, so an empty text must never pass as a
    // syllable.
    if (text.empty()) return false;
    for (char c : text)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// One piece of a name: a Han character with its syllable, or text that stays unchanged.
struct Piece {
    bool han = false;
    std::string text;
};

std::vector<std::string> splitSpaces(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ' ') {
            if (!current.empty()) parts.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before it is filled
            // again.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Syllables of a run of Han characters without word-table entries, one per character.
void readPlainRun(const icu::UnicodeString& run, std::vector<Piece>& pieces) {
    if (run.isEmpty()) return;
    Converters& converters = Converters::forThisThread();
    std::vector<icu::UnicodeString> chars;
    // Steps by code point, not by UTF-16 unit, so a surrogate pair stays one character and the
    // count can be compared with the syllables.
    for (int32_t i = 0; i < run.length(); i = run.moveIndex32(i, 1))
        chars.push_back(run.tempSubString(i, run.moveIndex32(i, 1) - i));
    std::vector<std::string> syllables;
    if (converters.latin) {
        icu::UnicodeString latin = run;
        converters.latin->transliterate(latin);
        syllables = splitSpaces(toUtf8(latin));
        // The transliterator reads words in context; when its syllables do not line up with the
        // characters, read them one at a time.
        if (syllables.size() != chars.size()) {
            syllables.clear();
            for (const auto& one : chars) {
                icu::UnicodeString latinOne = one;
                converters.latin->transliterate(latinOne);
                syllables.push_back(toUtf8(latinOne));
                std::erase(syllables.back(), ' ');
            }
        }
    }
    // Without a Latin converter the syllable list is empty and every character takes the second
    // branch.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i < syllables.size() && isSyllable(syllables[i]))
            pieces.push_back({true, syllables[i]});
        else
            pieces.push_back({false, toUtf8(chars[i])});  // no reading: kept as it is
    }
}

// The run is taken by value because the simplifier rewrites it in place.
void readHanRun(icu::UnicodeString run, std::vector<Piece>& pieces) {
    Converters& converters = Converters::forThisThread();
    if (converters.simplify) converters.simplify->transliterate(run);
    icu::UnicodeString plain;
    int32_t i = 0;
    while (i < run.length()) {
        const WordReading* found = nullptr;
        for (const auto& entry : kWordReadings) {
            const auto length = static_cast<int32_t>(entry.word.size());
            if (run.charAt(i) != entry.word.front()) continue;
            // A word cut off by the end of the run compares unequal, so no separate length check
            // is needed.
            if (run.compare(i, length, icu::UnicodeString(entry.word.data(), length)) == 0) {
                found = &entry;
                break;
            }
        }
        if (!found) {
            const int32_t next = run.moveIndex32(i, 1);
            plain.append(run, i, next - i);
            i = next;
            continue;
        }
        // The characters gathered so far go out before the word's syllables to keep the order. In
        // 银行业 the table reads the first two as "yin", "hang"; 业 is then gathered and read by the
        // call after the loop.
        readPlainRun(plain, pieces);
        plain.remove();
        for (auto syllable : found->syllables)
            pieces.push_back({true, std::string(syllable)});
        i += static_cast<int32_t>(found->word.size());
    }
    readPlainRun(plain, pieces);
}

// Consecutive Han characters are collected into one run so that whole words can be matched; other
// text collects likewise. "A银行" gives the pieces "A", "yin", "hang", hence "Ayinhang" in full and
// "Ayh" as initials.
std::vector<Piece> readName(const std::string& text) {
    std::vector<Piece> pieces;
    const icu::UnicodeString name = icu::UnicodeString::fromUTF8(text);
    icu::UnicodeString run;
    std::string other;
    for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
        const UChar32 c = name.char32At(i);
        if (isHan(c)) {
            if (!other.empty()) pieces.push_back({false, std::move(other)});
            other.clear();
            run.append(c);
            continue;
        }
        if (!run.isEmpty()) readHanRun(run, pieces);
        run.remove();
        icu::UnicodeString one(c);
        one.toUTF8String(other);
    }
    if (!run.isEmpty()) readHanRun(run, pieces);
    if (!other.empty()) pieces.push_back({false, std::move(other)});
    return pieces;
}

std::string joinFull(const std::vector<Piece>& pieces) {
    std::string out;
    for (const auto& piece : pieces)
        out += piece.text;
    return out;
}

// Only Han pieces are shortened; digits and letters of a name stay whole.
std::string joinInitials(const std::vector<Piece>& pieces) {
    std::string out;
    for (const auto& piece : pieces) {
        if (piece.han)
            out.push_back(piece.text.front());
        else
            out += piece.text;
    }
    return out;
}

// Pure ASCII is folded byte by byte; other text goes through ICU, since its characters span
// several bytes in UTF-8.
std::string upper(const std::string& text) {
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) ascii = false;
    if (ascii) {
        std::string out = text;
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    icu::UnicodeString wide = icu::UnicodeString::fromUTF8(text);
    wide.toUpper();
    return toUtf8(wide);
}

}  // namespace

std::string IsolateThread::ToPinYin(const std::string& text) {
    return joinFull(readName(text));
}

std::string IsolateThread::ToJianPin(const std::string& text) {
    return joinInitials(readName(text));
}

// Name i has its full spelling at index 2 * i and its initials at 2 * i + 1, so three names give
// six strings. Cancelling ends the list early, after a complete pair.
std::vector<std::string> IsolateThread::convertNames(const std::vector<std::string>& names,
                                                     const std::atomic<bool>* cancelled) {
    std::vector<std::string> answer;
    answer.reserve(names.size() * 2);
    for (const auto& name : names) {
        if (cancelled && cancelled->load(std::memory_order_relaxed)) break;
        const auto pieces = readName(name);
        answer.push_back(upper(joinFull(pieces)));
        answer.push_back(upper(joinInitials(pieces)));
    }
    return answer;
}

// A closed inbox drops the message, a bound one posts it to the engine's loop, and an unbound one
// queues it for take().
void IsolateThread::Inbox::send(Message message) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // The posted task holds its own share of the handler. The function therefore survives
    // finishJob(), which releases the reply inbox while that very handler is running.
    if (handler_) {
        // Runs on the window's loop; a handler emptied by close() drops the message.
        engine_->post([handler = handler_, message = std::move(message)]() mutable {
            if (*handler) (*handler)(std::move(message));
        });
        return;
    }
    queue_.push_back(std::move(message));
    ready_.notify_one();
}

IsolateThread::Message IsolateThread::Inbox::take(const std::atomic<bool>& cancelled) {
    std::unique_lock lock(mutex_);
    // The window may go before it learnt this inbox's address: the cancel flag ends the wait.
    while (!ready_.wait_for(lock, std::chrono::milliseconds(50),
                            [this] { return !queue_.empty() || closed_; }))
        if (cancelled.load()) break;
    // An empty string list stands for "nothing came"; the worker finds no Request in it and ends.
    if (queue_.empty()) return Message{std::vector<std::string>{}};
    Message message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

// Bind before handing out the address: messages already queued are not passed to the handler.
void IsolateThread::Inbox::bindToEngine(engine::Engine* engine,
                                        std::function<void(Message)> handler) {
    std::lock_guard lock(mutex_);
    engine_ = engine;
    handler_ = std::make_shared<std::function<void(Message)>>(std::move(handler));
}

void IsolateThread::Inbox::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Empties the shared function instead of dropping the pointer, so tasks already posted find
    // nothing to call. They read it without the mutex, so close() belongs on the loop's thread.
    if (handler_) *handler_ = nullptr;
    engine_ = nullptr;
    queue_.clear();
    ready_.notify_all();
}

// The flag and the closed inboxes come before the join, which would otherwise wait for the whole
// conversion or for a request that never arrives. The join itself is required, as destroying a
// joinable std::thread terminates the program.
IsolateThread::~IsolateThread() {
    if (cancelled_) cancelled_->store(true);
    if (windowInbox_) windowInbox_->close();
    if (replyInbox_) replyInbox_->close();
    if (workerInbox_) workerInbox_->close();
    if (worker_.joinable()) worker_.join();
}

void IsolateThread::connect(std::vector<std::string> names) {
    if (running_) {
        // One job per window at a time; a newer list replaces the one still waiting.
        LogUtils::i("pinyin job already running; the new names wait for it");
        queuedNames_ = std::move(names);
        // A separate flag, because an empty list of names can be waiting too.
        hasQueued_ = true;
        return;
    }
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    jobNames_ = std::move(names);
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    windowInbox_ = std::make_shared<Inbox>();
    // Bound before the thread starts, so the worker's first message already finds a handler.
    windowInbox_->bindToEngine(&engine::Engine::requireCurrent(), [this](Message message) {
        if (auto* address = std::get_if<Address>(&message))
            sendMessageToNewIsolate(*address, std::move(jobNames_));
    });
    // The worker gets shared copies of the inbox and the flag and no pointer to this object.
    worker_ = std::thread(&IsolateThread::createNewIsolateContext, windowInbox_, cancelled_);
}

// The worker's inbox stays unbound: messages to it queue up until take() fetches them on this
// thread.
void IsolateThread::createNewIsolateContext(Address windowAddress,
                                            std::shared_ptr<std::atomic<bool>> cancelled) {
    auto inbox = std::make_shared<Inbox>();
    windowAddress->send(inbox);
    receiveMsgFromRootIsolate(*inbox, *cancelled);
}

void IsolateThread::receiveMsgFromRootIsolate(Inbox& inbox, const std::atomic<bool>& cancelled) {
    Message message = inbox.take(cancelled);
    auto* request = std::get_if<Request>(&message);
    if (!request || !request->replyAddress) return;
    // A cancelled conversion still sends its shorter list; close() in the destructor keeps that
    // from reaching StockData.
    request->replyAddress->send(convertNames(request->names, &cancelled));
}

void IsolateThread::sendMessageToNewIsolate(const Address& workerAddress,
                                            std::vector<std::string> names) {
    workerInbox_ = workerAddress;
    replyInbox_ = std::make_shared<Inbox>();
    // The results are delivered before finishJob(), which may start the next job at once.
    replyInbox_->bindToEngine(&engine::Engine::requireCurrent(), [this](Message message) {
        if (auto* answer = std::get_if<std::vector<std::string>>(&message)) {
            StockData::GetInstance().onDecodePinYin(*answer);
            finishJob();
        }
    });
    workerAddress->send(Request{std::move(names), replyInbox_});
}

// Runs on the window's loop. The worker has nothing left to do after its answer, so the join is
// short.
void IsolateThread::finishJob() {
    // The worker has sent its only answer: ending it means letting its thread finish.
    if (worker_.joinable()) worker_.join();
    windowInbox_.reset();
    replyInbox_.reset();
    workerInbox_.reset();
    // Cleared before connect(), which would otherwise put the waiting names back in the queue
    // instead of starting them.
    running_ = false;
    if (hasQueued_) {
        hasQueued_ = false;
        connect(std::move(queuedNames_));
    }
}

}  // namespace quillon
