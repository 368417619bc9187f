#pragma once
// Intrusive reference counting: the creator holds the first reference, and
// the object deletes itself when the last one is released.

class ReferencedObject {
public:
    ReferencedObject() = default;
    virtual ~ReferencedObject() = default;
    ReferencedObject(const ReferencedObject&) = delete;
    ReferencedObject& operator=(const ReferencedObject&) = delete;

    void AddRef() { ++referenceCount; }
    void Release() {
        if (--referenceCount == 0) {
            delete this;
        }
    }
    int GetReferenceCount() const { return referenceCount; }

protected:
    int referenceCount = 1;
};
