#pragma once
// The context through which a module is driven: a built-in one until another
// is installed (tests install recording ones; the real module its own).
// TBuiltIn is the built-in's own type when it derives from the interface T.

template <typename T, typename TBuiltIn = T>
class TContextSlot {
public:
    T* Get() { return m_context; }
    // null installs the built-in one again.
    void Set(T* context) { m_context = context ? context : &m_builtIn; }

private:
    TBuiltIn m_builtIn;
    T* m_context = &m_builtIn;
};
