// A self-signed certificate for 127.0.0.1 that the web face's TLS tests
// serve: made with openssl as dir/web.crt and dir/web.key.
#ifndef QUORLIN_TESTS_SUPPORT_WEB_CERTIFICATE_H_
#define QUORLIN_TESTS_SUPPORT_WEB_CERTIFICATE_H_

#include <string>

#include "tests/support/run_program.h"

namespace quorlin::test {

inline bool make_web_certificate(const std::string& dir) {
  return run_program(QUORLIN_OPENSSL_PATH,
                     {"req", "-x509", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                      "subjectAltName=IP:127.0.0.1", "-newkey", "ec", "-pkeyopt",
                      "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", dir + "/web.key", "-out",
                      dir + "/web.crt"},
                     30000)
             .exit_code == 0;
}

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_WEB_CERTIFICATE_H_
