// Text tables: a table added to the text manager, then every text it holds
// looked up line by line.

#include "Library/Text/TextManager.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(TextTable) {
    FuzzHost host;
    host.WriteDisc("common/fuzz.csv", data, size);
    TextManager* texts = TextManager::Instance();
    texts->AddTextFile("<CP>\\fuzz.csv");
    for (const auto& [id, line] : texts->text) {
        texts->GetText(id, 0);
    }
}
