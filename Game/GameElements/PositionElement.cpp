/*
 * Registers PositionElement with the element factory, which lets a settings file create it by
 * class name; it stores only its matrix.
 */
#include "Game/GameElements/PositionElement.h"

#include "Library/Base/Factory.h"

namespace {
const FactoryRegister<GameElementBase, PositionElement> registerPositionElement("PositionElement");
}

void PositionElement::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("PositionElement", name);
    serializer->Update("Matrix", &matrix);
    serializer->SectionEnd();
}
