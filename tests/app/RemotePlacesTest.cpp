#include "app/RemotePlaces.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(RemotePlacesTest, ConnectAddressesBecomeTheLocationToOpen) {
    struct Case {
        const char* typed;
        const char* location; // "" when refused
    };
    const Case cases[] = {
        {"sftp://ann@backup:2222", "sftp://ann@backup:2222/~/"},
        {"  sftp://backup/~/Documents ", "sftp://backup/~/Documents/"},
        {"SFTP://backup", "sftp://backup/~/"},
        {"sftp://backup/srv", "sftp://backup/srv/"},
        {"smb://nas", "smb://nas/"},
        {"\\\\nas", "smb://nas/"},
        {"\\\\nas\\media\\films", "smb://nas/media/films/"},
        {"backup", ""},
        {"ann@backup", ""},
        {"/home/ann", ""},
        {"sftp://ann:secret@backup", ""},
        {"sftp://backup:99999", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const ConnectTarget target = connectTarget(c.typed);
        EXPECT_EQ(target.location, c.location) << c.typed;
        EXPECT_EQ(target.error.empty(), *c.location != '\0') << c.typed << ": " << target.error;
    }
    EXPECT_EQ(connectTarget("sftp://ann:secret@backup").error.find("secret"), std::string::npos);
}

TEST(RemotePlacesTest, TheNetworkNodeShowsEachServerOfTheLocationsOnce) {
    const std::vector<RemoteServerPlace> places = remoteServersOf({
        "/home/ann/Documents/",
        "sftp://ann@backup:2222/~/Documents/",
        "SFTP://ann@backup:2222/srv/",
        "\\\\nas\\media",
        "smb://nas/photos/",
        "smb://bob@nas/photos/",
        "sftp://ann:pw@elsewhere/x/",
        "",
    });
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].server, "sftp://ann@backup:2222");
    EXPECT_EQ(places[0].caption, "ann@backup:2222");
    EXPECT_FALSE(places[0].hasShares);
    EXPECT_EQ(places[1].server, "smb://nas");
    EXPECT_TRUE(places[1].hasShares);
    EXPECT_EQ(places[2].caption, "bob@nas");
}

TEST(RemotePlacesTest, ARemoteFolderIsWalkedFromItsServerThroughShareOrTop) {
    struct Case {
        const char* location;
        const char* server;
        const char* top;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"sftp://ann@backup/~/Documents/2026/", "sftp://ann@backup", "~", {"Documents", "2026"}},
        {"sftp://backup/~/", "sftp://backup", "~", {}},
        {"sftp://backup:2222/srv/data", "sftp://backup:2222", "/", {"srv", "data"}},
        {"sftp://backup/", "sftp://backup", "/", {}},
        {"smb://nas/media/films/", "smb://nas", "media", {"films"}},
        {"\\\\nas\\media", "smb://nas", "media", {}},
        {"smb://nas/", "smb://nas", "", {}},
    };
    for (const Case& c : cases) {
        RemoteTreePath path;
        ASSERT_TRUE(remoteTreePath(c.location, path)) << c.location;
        EXPECT_EQ(path.server, c.server) << c.location;
        EXPECT_EQ(path.top, c.top) << c.location;
        EXPECT_EQ(path.folders, c.folders) << c.location;
    }
    RemoteTreePath path;
    EXPECT_FALSE(remoteTreePath("/home/ann/", path));
    EXPECT_FALSE(remoteTreePath("sftp://backup/../etc/", path));
}

} // namespace
} // namespace velmora
