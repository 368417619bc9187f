/*
 * Registers IntroAction with the element factory and reads or writes its delay, command and
 * parameter in one section.
 */
#include "Library/GameElements/IntroAction.h"

#include "Library/Base/Factory.h"

namespace {

const FactoryRegister<GameElementBase, IntroAction> registerIntroAction("IntroAction");

}  // namespace

void IntroAction::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("IntroAction", name);
    serializer->Update("Delay", &delay);
    // The combobox lists the commands in CommandType order, so entry n stands for value n.
    serializer->Hint(
        "combobox [Change camera][Stop camera][Show image][Hide image][Play sound][Show overlay][Play stream][Stop "
        "stream][None]",
        "");
    serializer->Update("Command", &command);
    serializer->Update("Parameter", parameter);
    serializer->SectionEnd();
}
