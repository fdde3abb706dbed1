// SPDX-License-Identifier: Apache-2.0
#include "host/access/redactor.h"

#include <gtest/gtest.h>

namespace vexa::host {
namespace {

TEST(Redactor, HidesPasswordAndCredentialsAsTheyTravel) {
  const Redactor redact({"admin", "hunter2"});
  EXPECT_EQ(redact("no hunter2, YWRtaW46aHVudGVyMg== or hunter2"), "no ***, *** or ***");
  EXPECT_EQ(redact("nothing to hide"), "nothing to hide");
}

TEST(Redactor, HidesEveryBasicAuthorization) {
  const Redactor redact;
  EXPECT_EQ(redact("A\r\nAuthorization: Basic YTpi\r\nB Authorization: Basic YTpj"),
            "A\r\nAuthorization: Basic ***\r\nB Authorization: Basic ***");
}

TEST(Redactor, KnowsCredentialsOfEveryLengthInBase64) {
  EXPECT_EQ(Redactor({"a", "b"})("YTpi"), "***");
  EXPECT_EQ(Redactor({"a", "bc"})("YTpiYw=="), "***");
  EXPECT_EQ(Redactor({"a", "bcd"})("YTpiY2Q="), "***");
}

TEST(Redactor, EndsOnAPasswordMadeOfItsOwnMark) { EXPECT_EQ(Redactor({"a", "*"})("x*y"), "x***y"); }

TEST(Redactor, HidesAPasswordWhereverItIs) {
  const Redactor redact({"admin", "pw"});
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {{"", ""},
               {"pw", "***"},
               {"pwpw", "******"},
               {"apwb", "a***b"},
               {"ppw", "p***"},
               {"p w", "p w"},
               {"rtsp://admin:pw@cam/", "rtsp://admin:***@cam/"},
               {"line\r\npw\n", "line\r\n***\n"}};
  for (const auto& row : cases) EXPECT_EQ(redact(row.text), row.shown) << row.text;
}

TEST(Redactor, HidesThePasswordInsideItsOwnCredentialsOnce) {
  // The Base64 of "a:YT" begins with the password: the longer secret is hidden first, and whole.
  EXPECT_EQ(Redactor({"a", "YT"})("YTpZVA=="), "***");
}

TEST(Redactor, HidesABasicAuthorizationToTheEndOfItsLine) {
  const Redactor redact({"admin", "pw"});
  EXPECT_EQ(redact("Authorization: Basic "), "Authorization: Basic ***");
  EXPECT_EQ(redact("Authorization: Basic YWRtaW46cHc="), "Authorization: Basic ***");
  EXPECT_EQ(redact("Authorization: Basic x y z\nnext"), "Authorization: Basic ***\nnext");
  EXPECT_EQ(redact("Authorization: Basic a\rAuthorization: Basic b"),
            "Authorization: Basic ***\rAuthorization: Basic ***");
}

TEST(Redactor, WithoutAPasswordHidesBasicAuthorizationsOnly) {
  const Redactor redact({"admin", ""});
  EXPECT_EQ(redact("admin YWRtaW46"), "admin YWRtaW46");
  EXPECT_EQ(redact("Authorization: Basic YWRtaW46"), "Authorization: Basic ***");
}

TEST(Redactor, KeepsBytesThatAreNoText) {
  const std::string bytes("a\0b\xff", 4);
  EXPECT_EQ(Redactor({"admin", "pw"})(bytes), bytes);
  EXPECT_EQ(Redactor({"admin", std::string("p\0w", 3)})(std::string("<p\0w>", 5)), "<***>");
}

}  // namespace
}  // namespace vexa::host
