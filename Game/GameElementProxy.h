#pragma once
// A game element whose world matrix lives in the model it shows. The proxy
// does not own the model.

#include "Library/GameElements/GameElementBase.h"
#include "Library/Math/Matrix4.h"

template <class T>
class GameElementProxy : public GameElementBase {
public:
    explicit GameElementProxy(T* wrapped) : model(wrapped) {}

    void SetMatrix(const Matrix4& newMatrix) override { model->SetMatrix(newMatrix); }
    const Matrix4& GetMatrix() const override { return model->GetMatrix(); }

    T* model;
};
