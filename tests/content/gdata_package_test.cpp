/*
 * Checks that setting a package on the shared game data stores a copy and passes it to both joined
 * observers. The observers change what they receive and the test changes its own variable, so a
 * shared object would show up in the names compared at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/gdata.h"

namespace {

class PackageWatcher : public CGDataCallBack {
public:
    ~PackageWatcher() override { CGData::Instance().Leave(this); }
    void OnPackageChanged(PackageInfo package) override {
        package.name += "!";  // the observer's own copy
        heard.push_back(package.name);
    }
    std::vector<std::string> heard;
};

TEST(CGDataPackageTest, SetPackageStoresACopyAndTellsEveryObserver) {
    PackageWatcher a;
    PackageWatcher b;
    CGData& data = CGData::Instance();
    data.Join(&a);
    data.Join(&b);

    PackageInfo info;
    info.name = "Animals";
    info.url = "http://example.org/a.zip";
    info.levels.resize(3);
    data.SetPackage(info);
    info.name = "changed afterwards";

    EXPECT_EQ(a.heard, (std::vector<std::string>{"Animals!"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"Animals!"}));
    PackageInfo copy = data.GetPackage();
    EXPECT_EQ(copy.name, "Animals");
    EXPECT_EQ(copy.url, "http://example.org/a.zip");
    EXPECT_EQ(copy.levels.size(), 3u);
    // Changing a returned package must not reach the stored one, which is why the name is read
    // again.
    copy.name = "Plants";
    EXPECT_EQ(data.GetPackage().name, "Animals");
}

}  // namespace
