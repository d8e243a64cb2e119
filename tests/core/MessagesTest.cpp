/*
 * Checks the program's window message numbers. There are 18 values, running from WM_USER + 5000
 * (that is, 6024) to 6041 in the order the cases list them. Each must be recognised by
 * IsOrvoMessage and named by MessageName with its constant's name. Numbers outside that range,
 * such as 0, WM_USER, 6023 and 6042, are not recognised and get an empty name.
 */
#include "core/Messages.h"

#include <gtest/gtest.h>

namespace MessagesTestFile {

TEST(MessagesTest, NumbersRunFromWmUserPlus5000InOrderWithTheirNames)
{
    const struct {
        int message;
        int number;
        const char* name;
    } cases[] = {
        {WM_ORVO_SAVE, 6024, "WM_ORVO_SAVE"},
        {WM_ORVO_DELETE, 6025, "WM_ORVO_DELETE"},
        {WM_ORVO_EDIT, 6026, "WM_ORVO_EDIT"},
        {WM_ORVO_NEW, 6027, "WM_ORVO_NEW"},
        {WM_ORVO_REBUILD_TREE, 6028, "WM_ORVO_REBUILD_TREE"},
        {WM_ORVO_ELEVE_CHANGED, 6029, "WM_ORVO_ELEVE_CHANGED"},
        {WM_ORVO_CLASSE_CHANGED, 6030, "WM_ORVO_CLASSE_CHANGED"},
        {WM_ORVO_KEY, 6031, "WM_ORVO_KEY"},
        {WM_ORVO_PRINT, 6032, "WM_ORVO_PRINT"},
        {WM_ORVO_PRINT_REQUEST, 6033, "WM_ORVO_PRINT_REQUEST"},
        {WM_ORVO_PRINT_REPLY, 6034, "WM_ORVO_PRINT_REPLY"},
        {WM_ORVO_ELEVE_REFRESH, 6035, "WM_ORVO_ELEVE_REFRESH"},
        {WM_ORVO_ANNEE_CHANGED, 6036, "WM_ORVO_ANNEE_CHANGED"},
        {WM_ORVO_ELEVE_REMOVED, 6037, "WM_ORVO_ELEVE_REMOVED"},
        {WM_ORVO_RAPPORT_RESET, 6038, "WM_ORVO_RAPPORT_RESET"},
        {WM_ORVO_SELECT_ELEVE, 6039, "WM_ORVO_SELECT_ELEVE"},
        {WM_ORVO_BANDEAU_TOGGLED, 6040, "WM_ORVO_BANDEAU_TOGGLED"},
        {WM_ORVO_BANDEAU_REFRESH, 6041, "WM_ORVO_BANDEAU_REFRESH"},
    };
    // WM_USER is 1024, so the first number is 1024 + 5000 = 6024.
    EXPECT_EQ(WM_USER + 5000, 6024);
    for (const auto& c : cases) {
        EXPECT_EQ(c.message, c.number) << c.name;
        EXPECT_TRUE(IsOrvoMessage(c.number)) << c.name;
        EXPECT_EQ(MessageName(c.number), QLatin1String(c.name));
    }
    // 6023 and 6042 are the neighbours just below and just above the range.
    for (int outside : {0, WM_USER, 6023, 6042}) {
        EXPECT_FALSE(IsOrvoMessage(outside)) << outside;
        EXPECT_TRUE(MessageName(outside).isEmpty()) << outside;
    }
}

}  // namespace MessagesTestFile
