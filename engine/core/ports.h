#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace quillon::engine {

class Engine;

// The window's ports: small interfaces through which a lower layer reaches an upper one. The
// window's composition root installs each once; a port class names itself with
// `static constexpr const char* kPortName`.
class PortRegistry {
  public:
    // The registry of the current engine.
    static PortRegistry& current();

    template <class P>
    void install(std::shared_ptr<P> port) {
        put(typeid(P), P::kPortName, std::static_pointer_cast<void>(std::move(port)));
    }
    // Declares that this window needs the port, so that missing() reports it while absent.
    template <class P>
    void expect() {
        expectName(typeid(P), P::kPortName);
    }
    // The installed port without a word when absent.
    template <class P>
    P* find() const {
        return static_cast<P*>(lookup(typeid(P)));
    }
    // The installed port shared, to wrap or stand in for it.
    template <class P>
    std::shared_ptr<P> share() const {
        return std::static_pointer_cast<P>(lookupShared(typeid(P)));
    }
    // A port the window must have: when absent, logs once with its name and asserts in Debug.
    template <class P>
    P* require() {
        if (P* port = find<P>()) return port;
        reportMissing(typeid(P), P::kPortName);
        return nullptr;
    }
    // A port whose owner may not exist yet: when absent, a Debug build says so once.
    template <class P>
    P* optional() {
        if (P* port = find<P>()) return port;
        reportUnowned(typeid(P), P::kPortName);
        return nullptr;
    }

    // The names of the expected ports that are not installed, sorted.
    std::vector<std::string> missing() const;
    std::vector<std::string> installedNames() const;

  private:
    struct Entry {
        std::string name;
        std::shared_ptr<void> port;
        bool expected = false;
        bool reported = false;
    };
    void put(std::type_index type, const char* name, std::shared_ptr<void> port);
    void expectName(std::type_index type, const char* name);
    void* lookup(std::type_index type) const;
    std::shared_ptr<void> lookupShared(std::type_index type) const;
    void reportMissing(std::type_index type, const char* name);
    void reportUnowned(std::type_index type, const char* name);

    std::map<std::type_index, Entry> entries_;
};

// The current window's port P (see PortRegistry::require).
template <class P>
P* port() {
    return PortRegistry::current().require<P>();
}

}  // namespace quillon::engine
