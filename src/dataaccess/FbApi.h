#pragma once

// The Firebird OO API as the data-access layer uses it. Nothing above this
// layer includes this header: the windows never see a Firebird type.

#include "dataaccess/DbError.h"

#include <firebird/Interface.h>

#include <utility>

namespace dac::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Converts a Firebird exception into our DbError, with the server's text.
[[noreturn]] void rethrow(const Firebird::FbException& e);

// Runs `fn` with a throwing status wrapper and turns Firebird's exception into
// a DbError. `fn` takes a Firebird::ThrowStatusWrapper*.
template <typename Fn> auto call(Fn&& fn)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Disposer
    {
        Firebird::ThrowStatusWrapper& s;
        ~Disposer() { s.dispose(); }
    } disposer{status};
    try {
        return fn(&status);
    } catch (const Firebird::FbException& e) {
        rethrow(e);
    }
}

// Owns one reference of a reference-counted Firebird interface.
template <typename T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    ~Ref() { reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* release() { return std::exchange(p_, nullptr); }
    void reset(T* p = nullptr)
    {
        if (p_)
            p_->release();
        p_ = p;
    }

private:
    T* p_ = nullptr;
};

// Character set ids the layer cares about.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1251 = 52;

// The most bytes one character takes in a message of character set `charset`.
constexpr unsigned bytesPerChar(unsigned charset)
{
    return charset == kCharsetUtf8 ? 4 : charset == kCharsetUnicodeFss ? 3 : 1;
}

} // namespace dac::fb
