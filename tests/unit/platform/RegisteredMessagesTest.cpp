/*
 * Checks that each message name gets one id at or above kFirstRegisteredMessage, whatever its
 * case, that the first spelling is kept as its name, and that an empty name gives 0.
 */
#include "platform/RegisteredMessages.h"

#include <gtest/gtest.h>

using namespace vornik;

TEST(RegisteredMessages, OneIdPerNameWithoutRegardToCase) {
    const auto sync = registerWindowMessage(QStringLiteral("QIRA_DEV_SYNC"));
    const auto other = registerWindowMessage(QStringLiteral("SOMETHING_ELSE"));
    EXPECT_GE(sync, kFirstRegisteredMessage);
    EXPECT_NE(sync, other);
    EXPECT_EQ(registerWindowMessage(QStringLiteral("qira_dev_sync")), sync);
    EXPECT_EQ(registeredMessageName(sync), QStringLiteral("QIRA_DEV_SYNC"));
    EXPECT_FALSE(registeredMessageName(0x650));
    EXPECT_EQ(registerWindowMessage(QString()), 0u);
}
