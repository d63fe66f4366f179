// Checks on a CredentialReply that say what was expected in the failure text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "credential_replies.h"

// Turns the kind into words for failure texts. The switch has no default label, which lets
// compilers warn when an enumerator is added; the "?" after it covers a value outside the
// enumeration.
inline const char* KindName(zov::platform::CredentialReply::Kind kind) {
    using Kind = zov::platform::CredentialReply::Kind;
    switch (kind) {
        case Kind::Null:
            return "success null";
        case Kind::Credential:
            return "success with a credential";
        case Kind::Error:
            return "error";
    }
    return "?";
}

// On failure the text carries the reply's message as well as its kind, so an unexpected error
// shows its cause in the test log.
inline testing::AssertionResult IsNull(const zov::platform::CredentialReply& reply) {
    if (reply.kind == zov::platform::CredentialReply::Kind::Null)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << KindName(reply.kind) << " " << reply.message;
}

inline testing::AssertionResult IsError(const zov::platform::CredentialReply& reply,
                                        const std::string& message) {
    // The message must match exactly, so a test that expects a refused size does not pass on a
    // failed save.
    if (reply.kind == zov::platform::CredentialReply::Kind::Error && reply.message == message) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got " << KindName(reply.kind) << " \"" << reply.message
                                       << "\", expected error \"" << message << "\"";
}

// Compares the password without printing it.
inline testing::AssertionResult IsCredential(const zov::platform::CredentialReply& reply,
                                             const std::string& username,
                                             const std::string& password) {
    // The kind is checked before the credential fields are looked at, then the user, then the
    // password; the first mismatch decides the failure text.
    if (reply.kind != zov::platform::CredentialReply::Kind::Credential) {
        return testing::AssertionFailure()
               << "got " << KindName(reply.kind) << " " << reply.message;
    }
    if (reply.credential.username != username) {
        return testing::AssertionFailure()
               << "user \"" << reply.credential.username << "\", expected \"" << username << "\"";
    }
    // Only lengths are reported, for example "password differs: 6 bytes, expected 5". Two equal
    // numbers mean the contents differ at the same length.
    if (reply.credential.password != password) {
        return testing::AssertionFailure()
               << "password differs: " << reply.credential.password.size() << " bytes, expected "
               << password.size();
    }
    return testing::AssertionSuccess();
}
