/*
 * Rebuilds the saved-game entries and mirrors them into a screen's list, the entries being filled
 * even before the list is looked up.
 */
#include "Modes/SavedGameList.h"

#include "Game/Game.h"
#include "Interface/IE_List.h"
#include "Interface/ItfScreenRef.h"

#include <string>

void FillSavedGameList(const CItfScreenRef& screen, std::vector<std::unique_ptr<TSavedGameEntry>>& games)
{
    std::vector<std::string> rows, files;
    ListSavedGames(rows, &files);
    // This destroys the earlier entries, so pointers taken from them before the call must not be
    // used afterwards.
    games.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        games.push_back(std::make_unique<TSavedGameEntry>(TSavedGameEntry{files[i], rows[i]}));
    auto* list = dynamic_cast<CIE_List*>(screen.FindElem(kSavedGamesListItem));
    if (!list)
        return;
    list->DeleteRows();
    for (size_t i = 0; i < games.size(); ++i)
        list->SetRowId(list->AddItem(games[i]->line.c_str()), static_cast<uint32_t>(i));
    // Rows added to a list already shown wait to be laid out.
    list->RecountRows();
}
