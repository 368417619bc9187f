/*
 * Holds start-up settings read from an XML node: the start state with its parameters, the project
 * and common paths, a break point and a save key. It also holds runtime values exchanged through a
 * Serializer. The aspect-ratio helpers ask the render device on each call rather than caching.
 * Exit clears the strings and the parameter list but leaves the numeric settings.
 */
#include "Library/Main/CommonSettings.h"

#include <cstring>

#include "Library/Base/FreeVector.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Xml/XmlNode.h"
#include "Library/Xml/XmlParser.h"

// The default font path carries bracketed tokens that are kept as written here.
CommonSettings::CommonSettings() : fontTexturePath("<CP>\\misc\\fonts\\<TP>\\") {}

void CommonSettings::ParseFile(const char* fileName, const char* nodeName) {
    XmlParser parser;
    XmlNode* root = parser.ParseFile(fileName);
    // A file that fails to parse leaves every setting as it was.
    if (!root) {
        return;
    }
    if (XmlNode* node = root->GetChild(nodeName)) {
        ParseNode(node);
    }
    // The tree is deleted right after ParseNode, so nothing may keep pointers into it.
    delete root;
}

void CommonSettings::ParseNode(XmlNode* node) {
    if (!node) {
        return;
    }
    if (const XmlNode* gameState = node->GetChild("GameState")) {
        startState = gameState->GetAttributeValue("name", "");
        // Every GameState attribute except name, in any case, becomes a parameter. For example,
        // <GameState name="Menu" level="3"/> gives start state Menu and one parameter, level=3.
        for (const XmlAttribute* attribute : gameState->attributes) {
            if (attribute->name.CompareNoCase("name") != 0) {
                // Parameters are appended without clearing, so parsing twice accumulates them.
                startStateParams.push_back(GameState::ParamEntry(attribute->name, attribute->value));
            }
        }
    }
    if (const XmlNode* path = node->GetChild("ProjectPath")) {
        projectPath = path->GetAttributeValue("name", "");
    }
    if (const XmlNode* path = node->GetChild("CommonPath")) {
        commonPath = path->GetAttributeValue("name", "");
    }
    if (const XmlNode* breakPointNode = node->GetChild("BreakPoint")) {
        breakPoint = breakPointNode->GetAttributeValueInt("value", 0);
    }
    if (const XmlNode* key = node->GetChild("SaveKey")) {
        saveKey = key->GetAttributeValue("value", "");
    }
}

void CommonSettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("CommonSettings", name);
    serializer->Update("minGameElemDisplayDist", &minGameElemDisplayDist);
    serializer->Hint("combobox [Low][Medium][High]", nullptr);
    // Quality goes through an int so the serializer can read and write it, and is then cast back.
    int qualityValue = quality;
    serializer->Update("quality", &qualityValue);
    quality = static_cast<Quality>(qualityValue);
    serializer->Update("gameSpeedFactor", &gameSpeedFactor);
    serializer->Update("gameIsPaused", &gameIsPaused);
    serializer->Update("physicsActive", &physicsActive);
    serializer->Update("gameIsFixedFrameRate", &gameIsFixedFrameRate);
    serializer->SectionEnd();
}

TAspectRatio CommonSettings::GetAspectRatio() {
    const RenderDevice* device =
        GraphicsManager::HasInstance() ? GraphicsManager::Instance()->GetRenderDevice() : nullptr;
    return device && device->IsWideScreen() ? EAspectRatio16x9 : EAspectRatio4x3;
}

float CommonSettings::GetAspectRatioStretchFactor() {
    return GetAspectRatio() == EAspectRatio16x9 ? KAspectRatioStretchFactor16x9 : 1.0f;
}

float CommonSettings::GetAspectRatioHudOffset() {
    return GetAspectRatio() == EAspectRatio16x9 ? KAspectRatioHudOffset16x9 : 0.0f;
}

void CommonSettings::Exit() {
    startState.Clear();
    FreeVector(startStateParams);
    projectPath.Clear();
    commonPath.Clear();
    programPath.Clear();
    fontTexturePath.Clear();
}
