/*
 * Checks that the web client verifies TLS certificates, using a local HTTPS server whose
 * certificate is made on the spot. The same server is asked three times: without naming its
 * authority, with its certificate as the trusted authority, and with that authority but another
 * host name. Only the second request may succeed. The certificate files have to be written before
 * the server is built from them.
 */
#include "engine/net/WebClient.h"
#include "tests/engine/net/TestServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
bool MakeSelfSignedCertificate(const fs::path& certPath, const fs::path& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The field counts from zero, so 2 means X.509 version 3, the version that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starting an hour in the past keeps the certificate from counting as not yet valid when
        // it is used.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the certificate is signed with its own key,
        // which makes it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        // The address is listed as an IP alternative name for host checks to match, and CA:TRUE
        // lets the certificate act as its own authority.
        for (auto [id, value] :
             {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
            ok = ok && extension && X509_add_ext(cert, extension, -1) == 1;
            // X509_add_ext stores a copy, so the extension is freed here whether or not adding
            // worked; freeing null does nothing.
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers the fields and extensions set before it.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* out = std::fopen(certPath.c_str(), "wb");
        ok = out && PEM_write_X509(out, cert) == 1;
        if (out) std::fclose(out);
        out = std::fopen(keyPath.c_str(), "wb");
        ok = ok && out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (out) std::fclose(out);
    }
    // Both free functions accept null, so this one exit serves the failures above too.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

TEST(WebTls, UntrustedCertificatesAreRefusedAndATrustedAuthorityIsAccepted) {
    fs::path folder = fs::temp_directory_path() / ("tall-tls-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ASSERT_TRUE(MakeSelfSignedCertificate(folder / "cert.pem", folder / "key.pem"));
    {
        // The inner scope ends the client and the server before their files are deleted.
        TestNet::TestServer server((folder / "cert.pem").string(), (folder / "key.pem").string());
        server.Routes().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("over tls", "text/plain");
        });
        server.Start();
        WebClient client;

        WebRequest request;
        request.url = server.Url("/secure");
        auto refused = client.Send(request);
        ASSERT_TRUE(TestNet::PollUntilDone(client, *refused));
        EXPECT_EQ(refused->Response().status, WebStatus::NETWORK_ERROR);
        EXPECT_TRUE(refused->Response().body.empty());
        EXPECT_NE(refused->Response().error.find("certificate"), std::string::npos)
            << refused->Response().error;

        request.caFile = folder / "cert.pem";
        auto trusted = client.Send(request);
        ASSERT_TRUE(TestNet::PollUntilDone(client, *trusted));
        EXPECT_EQ(trusted->Response().status, WebStatus::SUCCESS) << trusted->Response().error;
        EXPECT_EQ(trusted->Response().body, "over tls");

        // The same authority does not vouch for another host name: host checks stay on.
        request.url = "https://localhost:" + server.Url("").substr(server.Url("").rfind(':') + 1) + "/secure";
        // Url("") ends in the port, so the text after its last colon is reused with localhost.
        // caFile is still set, which leaves the host name as the only difference.
        auto wrongHost = client.Send(request);
        ASSERT_TRUE(TestNet::PollUntilDone(client, *wrongHost));
        EXPECT_EQ(wrongHost->Response().status, WebStatus::NETWORK_ERROR);
        EXPECT_NE(wrongHost->Response().error.find("certificate"), std::string::npos)
            << wrongHost->Response().error;
    }
    fs::remove_all(folder);
}
