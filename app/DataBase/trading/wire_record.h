#pragma once

namespace quillon {

class FutuReader;
class MsgPacket;

// The base of every trading record: it lists its fields once, in wire order, in
// `static void fields(S& s, F& f)`, and that one list is both its reader and its writer
// (record_fields.h). Each record source instantiates the records it defines.
template <class R>
struct WireRecord {
    // Appends the fields to a packet whose opcode is written.
    void ToPacket(MsgPacket& packet) const;
    // Reads exactly the record's fields; throws ByteReadError when the body ends before them.
    static R FromPacket(FutuReader& in);
};

}  // namespace quillon
