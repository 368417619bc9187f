// The dialogs file: read into the dialog system with a small text table, then
// every dialog it defines played through to its end.

#include <cstring>

#include "Game/Character/DialogSystem.h"
#include "Library/Text/TextManager.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

const char TEXTS[] = "1;One line.\r\n2;Two\r\n2;lines %animal.\r\n100;Hello there.\r\n";

}  // namespace

FUZZ_TARGET(Dialogs) {
    FuzzHost host;
    host.WriteDisc("common/dialogs.xml", data, size);
    host.WriteDisc("common/text_english.csv", reinterpret_cast<const uint8_t*>(TEXTS), std::strlen(TEXTS));
    TextManager::Instance()->Init(LANGUAGE_ENGLISH);
    DialogSystem::Settings* settings = DialogSystem::Settings::Instance();
    settings->Init();
    settings->timePerCharacter = 0.01f;
    DialogSystem dialogs;
    ParamString::Param animal("%animal", "seal");
    for (int id = 0; id < Dialog::ID_COUNT; ++id) {
        dialogs.Play(static_cast<Dialog::Id>(id), {&animal});
        for (int frame = 0; frame < 64 && dialogs.GetPlaying() != Dialog::ID_NONE; ++frame) {
            dialogs.Update(0.5f);
            if (dialogs.GetState() == DialogSystem::STATE_WAIT_NEXT) {
                dialogs.Stop();
            }
        }
    }
    settings->Exit();
}
