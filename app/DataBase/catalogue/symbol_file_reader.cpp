/*
 * Parses symbol-file JSON through the library's SAX interface, so the instrument list is never
 * held in memory as a document. A handler receives the parser's events and sorts them by a small
 * state: inside the document it grows the result tree, inside the list it waits for an element,
 * and inside an element it fills one reusable item. The state moves from document to list when the
 * top-level "all_stock" array opens, to item when an element opens, and back as each closes. The
 * callback runs during the parse, so elements can already have been delivered when the text later
 * turns out to be malformed.
 */
#include "app/DataBase/catalogue/symbol_file_reader.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace quillon {

namespace {

using Json = SymbolFileReader::Json;

enum class Field { None, Name, Code, Currency, Market, NType, Event, Tradable, Decimals, Subclass };

// Maps an element's key to the field it fills. A key not listed gives None, for which neither
// textField() nor other() does anything, so its value is read past without effect.
Field fieldOf(std::string_view key) {
    if (key.size() == 1) switch (key[0]) {
            case 'n':
                return Field::Name;
            case 'c':
                return Field::Code;
            case 'r':
                return Field::Currency;
            case 'm':
                return Field::Market;
            case 't':
                return Field::NType;
            case 'e':
                return Field::Event;
            case 'd':
                return Field::Decimals;
            case 's':
                return Field::Subclass;
            default:
                return Field::None;
        }
    return key == "tr" ? Field::Tradable : Field::None;
}

// The parser's events: the instrument list is read into items, everything else into a
// document, as the library's own document builder would make it.
class Handler {
  public:
    Handler(Json& rest, const SymbolFileReader::OnItem& onItem) : rest_(rest), onItem_(onItem) {}

    bool null() { return scalar(nullptr); }
    bool boolean(bool value) { return scalar(value); }
    bool number_integer(Json::number_integer_t value) { return integer(value, value); }
    // The value goes on in two forms: signed for the item fields, and as the unsigned JSON number
    // for the document, so a number there keeps its type and its full range.
    bool number_unsigned(Json::number_unsigned_t value) {
        return integer(static_cast<std::int64_t>(value), value);
    }
    bool number_float(Json::number_float_t value, const std::string&) { return scalar(value); }
    // Texts are copied, not moved: the parser keeps its buffer for the next text instead of
    // growing a new one a character at a time.
    bool string(std::string& value) {
        switch (where_) {
            case Where::Document:
                place(value);
                return true;
            case Where::List:
                deliver(false);
                return true;
            case Where::Item:
                // Depth 1 is the element itself. Texts deeper down belong to nested containers and
                // must not overwrite the element's fields.
                if (depth_ != 1) return true;
                // A text given to a field that does not hold one goes through other(): "e":"" sets
                // hasEvent, while "d":"2" puts decimals back to 4.
                if (std::string* text = textField())
                    *text = value;
                else
                    other(false);
                return true;
        }
        return true;
    }
    bool binary(Json::binary_t& value) { return scalar(Json(std::move(value))); }

    bool key(std::string& value) {
        if (where_ == Where::Document)
            key_ = value;
        else if (where_ == Where::Item && depth_ == 1)
            field_ = fieldOf(value);
        return true;
    }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) {
        // One open container that is an object means the parser is directly inside the root. An
        // "all_stock" deeper in the file, or one whose value is not an array, is built into the
        // document like any other member.
        if (where_ == Where::Document && stack_.size() == 1 && stack_.back()->is_object() &&
            key_ == "all_stock") {
            // The empty list is placed but not pushed on stack_, because its elements never go
            // into the document. That is why end_array() leaves the list without popping anything.
            place(Json::array());
            where_ = Where::List;
            return true;
        }
        return open(Json::array());
    }
    bool end_object() { return close(); }
    bool end_array() {
        // An element that is itself an array has moved the state to Item, so an array ending in
        // the List state can only be "all_stock" itself.
        if (where_ == Where::List) {
            where_ = Where::Document;
            return true;
        }
        return close();
    }

    // Returning false stops the parse and makes sax_parse() return false. What was placed or
    // delivered before the error is not undone.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

  private:
    enum class Where { Document, List, Item };

    // A value other than a text: in the document it is placed; in an item it sets its field.
    bool scalar(Json value) {
        switch (where_) {
            case Where::Document:
                place(std::move(value));
                return true;
            case Where::List:
                deliver(false);
                return true;
            case Where::Item:
                if (depth_ == 1) other(value.is_null());
                return true;
        }
        return true;
    }
    // Takes both forms of an integer: `value` for the item's fields, `number` for the document or
    // for a bare number in the list.
    bool integer(std::int64_t value, Json number) {
        if (where_ != Where::Item) return scalar(std::move(number));
        if (depth_ == 1 && field_ == Field::Decimals)
            item_.decimals = value;
        else if (depth_ == 1 && field_ == Field::Tradable)
            item_.tradable = value == 1;
        else if (depth_ == 1)
            other(false);
        else if (depth_ == 2 && inSubclass_ && value >= 0)
            item_.subclasses.push_back(value);
        return true;
    }
    // A field given a value that is not what it should hold reads as missing; "e" is set by
    // any value but null.
    void other(bool isNull) {
        // Clearing matters when a key is repeated: after "n":"A","n":5 the name is empty, not "A".
        if (std::string* text = textField()) text->clear();
        switch (field_) {
            case Field::Event:
                item_.hasEvent = !isNull;
                break;
            case Field::Tradable:
                item_.tradable = false;
                break;
            case Field::Decimals:
                item_.decimals = 4;
                break;
            case Field::Subclass:
                item_.subclasses.clear();
                break;
            default:
                break;
        }
    }
    // Gives the item's text for the current field, or null when that field holds no text. Callers
    // use the null to tell the two kinds apart.
    std::string* textField() {
        switch (field_) {
            case Field::Name:
                return &item_.strName;
            case Field::Code:
                return &item_.strCode;
            case Field::Currency:
                return &item_.strCurrency;
            case Field::Market:
                return &item_.strMarket;
            case Field::NType:
                return &item_.strNType;
            default:
                return nullptr;
        }
    }

    bool open(Json container) {
        switch (where_) {
            case Where::Document:
                stack_.push_back(place(std::move(container)));
                return true;
            case Where::List:
                // The item is reused for each element, so it is reset here along with the field.
                // In an element that is an array no key sets field_ at depth 1, so it stays None
                // and the contents are ignored.
                item_ = SymbolItem{};
                field_ = Field::None;
                itemIsObject_ = container.is_object();
                depth_ = 1;
                where_ = Where::Item;
                return true;
            case Where::Item:
                // A container as a field's value first counts as a wrong value, which empties an
                // earlier "s" list and sets hasEvent for "e". Only an array under "s" then opens
                // the collecting of integers.
                if (depth_ == 1 && itemIsObject_) {
                    other(false);
                    inSubclass_ = field_ == Field::Subclass && container.is_array();
                }
                ++depth_;
                return true;
        }
        return true;
    }
    bool close() {
        if (where_ == Where::Document) {
            stack_.pop_back();
            return true;
        }
        // Back at depth 1 the "s" array has closed. At depth 0 the element itself has ended and
        // can be handed over.
        if (--depth_ == 1) inSubclass_ = false;
        if (depth_ == 0) deliver(itemIsObject_);
        return true;
    }
    // Ends one element of the list. Anything but an object is reported with a default item, and it
    // still uses up a position, so positions match the indexes in the file.
    void deliver(bool isObject) {
        if (!isObject) item_ = SymbolItem{};
        if (onItem_) onItem_(item_, position_, isObject);
        ++position_;
        where_ = Where::List;
    }

    // Puts a value at the current point of the document and returns where it now lives. The
    // pointer holds until its parent gains another member. That is enough for stack_, since a
    // parent gains members only after the child container has closed and been popped.
    Json* place(Json value) {
        if (stack_.empty()) {
            rest_ = std::move(value);
            return &rest_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        // A repeated key finds the slot it already has, so the later value replaces the earlier
        // one and the key keeps its first place in the order.
        Json& slot = top[key_];
        slot = std::move(value);
        return &slot;
    }

    Json& rest_;
    const SymbolFileReader::OnItem& onItem_;
    // The open containers of the document from the root inwards; all point into rest_. Containers
    // inside list elements are counted in depth_ instead.
    std::vector<Json*> stack_;
    std::string key_;
    Where where_ = Where::Document;
    SymbolItem item_;
    Field field_ = Field::None;
    bool itemIsObject_ = false;
    bool inSubclass_ = false;
    int depth_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace

bool SymbolFileReader::read(std::string_view text, Json& rest, const OnItem& onItem) {
    Handler handler(rest, onItem);
    // The whole text must be one JSON value: anything but white space after it also gives false.
    return Json::sax_parse(text.begin(), text.end(), &handler);
}

}  // namespace quillon
