/*
 * Serialize reads or writes one "Matrix4" section: reading sets the object's name from "Name",
 * writing stores the current name, and "Matrix" goes through the held pointer both ways.
 */
#include "Library/Math/Matrix4Proxy.h"

#include "Library/Base/String.h"

Matrix4Proxy::~Matrix4Proxy() {}

void Matrix4Proxy::Serialize(Serializer* serializer, const char* /*name*/) {
    serializer->Section("Matrix4", GetName());
    String objectName;
    if (serializer->IsReading()) {
        serializer->Update("Name", objectName);
        SetName(objectName);
    } else {
        // A null name is written as an empty string.
        objectName.Format("%s", GetName() ? GetName() : "");
        serializer->Update("Name", objectName);
    }
    serializer->Update("Matrix", matrix);
    serializer->SectionEnd();
}
