/*
 * Delegate<R, A1, A2, A3> derives from a DelegateImpl whose argument list keeps only the positions
 * that are neither NullType nor void, so unused defaults drop out of the call signature. Each
 * DelegateImpl owns one heap BaseDelegate, the type-erased pair of an object pointer and a member
 * function. Copies clone that binding and destruction deletes it. Event keeps its own copies of
 * Delegate<void, ...> in a vector and calls them through DelegateImpl::operator(), and Remove
 * relies on the equality that Equals defines.
 */
#pragma once
// Bound member-function callbacks with up to three arguments, and events that
// call a list of them in the order they were added.

#include <type_traits>
#include <vector>

// Fills the argument positions a delegate does not use.
struct NullType {};

namespace DelegateDetail {

// void counts as unused too, so Delegate<R, void> has the same base as Delegate<R>.
template <class T>
constexpr bool IsUnused = std::is_same_v<T, NullType> || std::is_void_v<T>;

}  // namespace DelegateDetail

// R is the return type and Args are the arguments left after unused positions are dropped; a null
// binding pointer means unbound.
template <class R, class... Args>
class DelegateImpl {
public:
    class BaseDelegate {
    public:
        virtual ~BaseDelegate() = default;
        virtual R Call(Args... args) = 0;
        virtual BaseDelegate* Clone() const = 0;
        virtual bool Equals(const BaseDelegate* other) const = 0;
    };

    template <class C>
    class MemberDelegate : public BaseDelegate {
    public:
        typedef R (C::*Function)(Args...);
        MemberDelegate(C* that, Function function) : _that(that), _func(function) {}
        R Call(Args... args) override { return (_that->*_func)(args...); }
        BaseDelegate* Clone() const override { return new MemberDelegate(_that, _func); }
        bool Equals(const BaseDelegate* other) const override {
            // A binding to a different class C fails the cast, so bindings of different classes
            // are never equal.
            const MemberDelegate* same = dynamic_cast<const MemberDelegate*>(other);
            return same && same->_that == _that && same->_func == _func;
        }

        C* _that;
        Function _func;
    };

    DelegateImpl() = default;
    template <class C>
    DelegateImpl(C* that, R (C::*function)(Args...)) : delegate(new MemberDelegate<C>(that, function)) {}
    DelegateImpl(const DelegateImpl& other) : delegate(other.delegate ? other.delegate->Clone() : nullptr) {}
    DelegateImpl& operator=(const DelegateImpl& other) {
        if (this != &other) {
            // Cloning before deleting leaves the old binding in place if the allocation throws.
            BaseDelegate* copy = other.delegate ? other.delegate->Clone() : nullptr;
            delete delegate;
            delegate = copy;
        }
        return *this;
    }
    virtual ~DelegateImpl() { delete delegate; }

    bool IsBound() const { return delegate != nullptr; }
    R operator()(Args... args) const {
        if constexpr (std::is_void_v<R>) {
            if (delegate) {
                delegate->Call(args...);
            }
        } else {
            // An unbound delegate returns a value-initialised R, such as 0 or null.
            return delegate ? delegate->Call(args...) : R();
        }
    }
    bool operator==(const DelegateImpl& other) const {
        // Two unbound delegates are equal; an unbound and a bound one are not.
        if (!delegate || !other.delegate) {
            return delegate == other.delegate;
        }
        return delegate->Equals(other.delegate);
    }

    BaseDelegate* delegate = nullptr;
};

namespace DelegateDetail {

// Appends T to the implementation's arguments unless it is an unused position.
template <class Impl, class T>
struct AddArgument;
template <class R, class... Ts, class T>
struct AddArgument<DelegateImpl<R, Ts...>, T> {
    typedef std::conditional_t<IsUnused<T>, DelegateImpl<R, Ts...>, DelegateImpl<R, Ts..., T>> Type;
};

// For example, Delegate<bool, int, float> gets DelegateImpl<bool, int, float>, and Delegate<void,
// NullType, int> skips its first position, giving DelegateImpl<void, int>.
template <class R, class A1, class A2, class A3>
using DelegateBase =
    typename AddArgument<typename AddArgument<typename AddArgument<DelegateImpl<R>, A1>::Type, A2>::Type, A3>::Type;

}  // namespace DelegateDetail

template <class R, class A1 = NullType, class A2 = NullType, class A3 = NullType>
class Delegate : public DelegateDetail::DelegateBase<R, A1, A2, A3> {
    typedef DelegateDetail::DelegateBase<R, A1, A2, A3> Base;

public:
    using Base::Base;
    Delegate() = default;
};

template <class A1 = NullType, class A2 = NullType, class A3 = NullType>
class Event {
public:
    typedef Delegate<void, A1, A2, A3> DelegateType;

    virtual ~Event() = default;

    // Storing a copy clones the binding; adding the same binding twice makes Raise call it twice.
    void Add(const DelegateType& delegate) { delegates.push_back(delegate); }
    // Removes the first equal binding; false when none was bound.
    bool Remove(const DelegateType& delegate) {
        for (auto it = delegates.begin(); it != delegates.end(); ++it) {
            if (*it == delegate) {
                delegates.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() { delegates.clear(); }
    int GetCount() const { return static_cast<int>(delegates.size()); }

    // Calls each delegate once, in the order they were added.
    template <class... Args>
    void Raise(Args&&... args) const {
        // operator() skips unbound entries, and the same arguments are passed as lvalues to every
        // delegate.
        for (const DelegateType& delegate : delegates) {
            delegate(args...);
        }
    }
    template <class... Args>
    void operator()(Args&&... args) const {
        Raise(std::forward<Args>(args)...);
    }

    std::vector<DelegateType> delegates;
};
