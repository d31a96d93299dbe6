#pragma once
// The context through which a module is driven: a built-in one until another
// is installed (tests install recording ones; the real module its own).

template <typename T>
class TContextSlot {
public:
    T* Get() { return m_context; }
    // null installs the built-in one again.
    void Set(T* context) { m_context = context ? context : &m_builtIn; }

private:
    T m_builtIn;
    T* m_context = &m_builtIn;
};
