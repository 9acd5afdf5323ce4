#include "remote/RemoteAddress.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using velmora::remote::formatRemoteAddress;
using velmora::remote::isRemoteLocation;
using velmora::remote::parseRemoteAddress;
using velmora::remote::RemoteAddress;

namespace {

struct Accepted {
    std::string text;
    RemoteAddress expected;
    std::string canonical;
};

struct Refused {
    std::string text;
    std::string messagePart; // a word the user needs to see in the problem line
};

} // namespace

TEST(RemoteAddressTest, AcceptedAddressesReadBackInCanonicalForm) {
    const std::vector<Accepted> cases = {
        {"sftp://host/data/", {"", "host", 0, false, "/data"}, "sftp://host/data/"},
        {"sftp://anna@host/data", {"anna", "host", 0, false, "/data"}, "sftp://anna@host/data/"},
        {"sftp://anna@127.0.0.1:2222/srv/a b/",
         {"anna", "127.0.0.1", 2222, false, "/srv/a b"},
         "sftp://anna@127.0.0.1:2222/srv/a b/"},
        {"SFTP://host//x/./y//", {"", "host", 0, false, "/x/y"}, "sftp://host/x/y/"},
        {"sftp://host/", {"", "host", 0, false, "/"}, "sftp://host/"},
        {"sftp://anna@host/~/backup/", {"anna", "host", 0, true, "backup"}, "sftp://anna@host/~/backup/"},
        {"sftp://host/~", {"", "host", 0, true, ""}, "sftp://host/~/"},
        {"sftp://host/~x/", {"", "host", 0, false, "/~x"}, "sftp://host/~x/"},
        {"sftp://[::1]:22/d/", {"", "::1", 22, false, "/d"}, "sftp://[::1]:22/d/"},
        // An '@' in a user name (a domain login) belongs to the user: the host follows the last one.
        {"sftp://a@corp@host/d/", {"a@corp", "host", 0, false, "/d"}, "sftp://a@corp@host/d/"},
        // A share: the first part of the path is the share, and "~" is an ordinary name there.
        {"smb://nas/photos/", {"", "nas", 0, false, "/photos", "smb"}, "smb://nas/photos/"},
        {"SMB://ann@nas:4450/data/~/x",
         {"ann", "nas", 4450, false, "/data/~/x", "smb"},
         "smb://ann@nas:4450/data/~/x/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(isRemoteLocation(c.text));
        const auto result = parseRemoteAddress(c.text);
        ASSERT_TRUE(result.address.has_value()) << result.error;
        EXPECT_EQ(*result.address, c.expected);
        EXPECT_EQ(formatRemoteAddress(*result.address), c.canonical);
        // The canonical form is a fixed point, so a location stored in settings reads back unchanged.
        const auto again = parseRemoteAddress(c.canonical);
        ASSERT_TRUE(again.address.has_value());
        EXPECT_EQ(*again.address, c.expected);
    }
}

TEST(RemoteAddressTest, RefusedAddressesSayWhy) {
    const std::vector<Refused> cases = {
        {"sftp://anna:secret@host/data/", "Passwords are never stored"},
        {"sftp://anna:@host/data/", "Passwords are never stored"},
        {"smb://anna:secret@nas/data/", "credentials file"},
        {"sftp://host", "needs a path"},
        {"sftp:///data/", "host name"},
        {"sftp://@host/data/", "user name"},
        {"sftp://host:/d/", "port"},
        {"sftp://host:0/d/", "port"},
        {"sftp://host:65536/d/", "port"},
        {"sftp://host:22x/d/", "port"},
        {"sftp://[::1/d/", "IPv6"},
        {"sftp://host/a/../../etc/", ".."},
        {"sftp://host/~/..", ".."},
        {std::string("sftp://host/a\nb/"), "control"},
        {"ftp://host/d/", "smb://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = parseRemoteAddress(c.text);
        EXPECT_FALSE(result.address.has_value());
        EXPECT_NE(result.error.find(c.messagePart), std::string::npos) << result.error;
    }
}

TEST(RemoteAddressTest, LocalPathsAreNotRemote) {
    for (const char* text : {"/home/anna/sftp://x/", "sftp:/host/d/", "./sftp://host/", "sftp", ""})
        EXPECT_FALSE(isRemoteLocation(text)) << text;
}
