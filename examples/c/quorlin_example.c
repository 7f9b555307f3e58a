/* Open a reader, print its information, inventory the Gen2 tags in its
 * field, read the first tag's TID and close the link.
 *
 *   quorlin_example HOST PORT      a reader over TCP: an IPv4 address or a host name
 *   quorlin_example COM            a reader on serial port COM (1 to 255)
 *   quorlin_example /dev/ttyUSB0   Linux: a reader on that serial device
 */
#if defined(_WIN32)
#define _WIN32_WINNT 0x0600 /* inet_ntop */
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#define _POSIX_C_SOURCE 200112L /* getaddrinfo under -std=c11 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quorlin.h"

/* Baud-rate code 5 is 57600 baud. */
#define BAUD_CODE_57600 5
/* The Gen2 TID bank, and the words of it to read. */
#define BANK_TID 2
#define TID_WORDS 4
#define RECORD_BUFFER 6000

static int fail(const char* what, int result) {
  fprintf(stderr, "%s: %s\n", what, GetResultText(result));
  return 1;
}

/* OpenNetPort takes a dotted-decimal IPv4 address only (the readers speak
 * IPv4): a host name is resolved here first. 0, or -1 when it has none. */
static int resolve_ipv4(const char* host, char dotted[INET_ADDRSTRLEN]) {
  struct addrinfo hints;
  struct addrinfo* found = NULL;
  struct sockaddr_in ipv4;
  int ok;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(host, NULL, &hints, &found) != 0 || found == NULL) return -1;
  memcpy(&ipv4, found->ai_addr, sizeof ipv4);
  ok = inet_ntop(AF_INET, &ipv4.sin_addr, dotted, INET_ADDRSTRLEN) != NULL;
  freeaddrinfo(found);
  return ok ? 0 : -1;
}

/* Opens the link the arguments name; a result code. */
static int open_reader(int argc, char** argv, unsigned char* address, int* port) {
  if (argc == 3) {
    char dotted[INET_ADDRSTRLEN];
    if (resolve_ipv4(argv[1], dotted) != 0) {
      fprintf(stderr, "%s: no IPv4 address for this host\n", argv[1]);
      return ResultCommError;
    }
    return OpenNetPort(atoi(argv[2]), dotted, address, port);
  }
#if !defined(_WIN32)
  if (argv[1][0] == '/') {
    const int com = 1;
    const int mapped = SetComPortDevice(com, argv[1]);
    if (mapped != ResultOk) return mapped;
    return OpenComPort(com, address, BAUD_CODE_57600, port);
  }
#endif
  return OpenComPort(atoi(argv[1]), address, BAUD_CODE_57600, port);
}

static int close_reader(int argc, int port) {
  return argc == 3 ? CloseNetPort(port) : CloseSpecComPort(port);
}

static int print_information(unsigned char* address, int port) {
  unsigned char info[12] = {0};
  int i;
  const int result =
      GetReaderInformation(address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                           &info[7], &info[8], &info[9], &info[10], &info[11], port);
  if (result != ResultOk) return fail("GetReaderInformation", result);
  printf("reader at address 0x%02X, information", *address);
  for (i = 0; i < 12; ++i) printf(" %02X", info[i]);
  printf(", scan time %d ms\n", info[7] * 100);
  return 0;
}

/* Each record is an EPC-length byte (in bytes), then the EPC. */
static void print_epcs(const unsigned char* records, int size, int tags) {
  int at = 0;
  printf("%d tags\n", tags);
  while (at < size && at + 1 + records[at] <= size) {
    int i;
    printf("EPC ");
    for (i = 0; i < records[at]; ++i) printf("%02X", records[at + 1 + i]);
    printf("\n");
    at += 1 + records[at];
  }
}

static int read_tid(unsigned char* address, unsigned char* epc, int epc_bytes, int port) {
  unsigned char password[4] = {0, 0, 0, 0};
  unsigned char no_mask[2] = {0, 0};
  unsigned char tid[250];
  int tag_error = 0;
  int i;
  const int result =
      ReadData_G2(address, epc, (unsigned char)(epc_bytes / 2), BANK_TID, 0, TID_WORDS, password, 0,
                  no_mask, 0, no_mask, tid, &tag_error, port);
  if (result == 0xFC) {
    fprintf(stderr, "ReadData_G2: %s\n", GetTagErrorText(tag_error));
    return 1;
  }
  if (result != ResultOk) return fail("ReadData_G2", result);
  printf("TID of the first tag:");
  for (i = 0; i < 2 * TID_WORDS; ++i) printf(" %02X", tid[i]);
  printf("\n");
  return 0;
}

int main(int argc, char** argv) {
  static unsigned char records[RECORD_BUFFER];
  unsigned char address = 0xFF; /* any reader answers 0xFF */
  unsigned char no_mask[2] = {0, 0};
  unsigned char first_byte = 0;
  int record_bytes = 0;
  int tags = 0;
  int port = -1;
  int status = 0;
  int result;

  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: %s HOST PORT | COM | DEVICE\n", argv[0]);
    return 2;
  }
  printf("Quorlin %s\n", GetLibraryVersion());
#if defined(_WIN32)
  {
    WSADATA winsock;
    if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return fail("WSAStartup", ResultCommError);
  }
#endif
  result = open_reader(argc, argv, &address, &port);
  if (result != ResultOk) return fail("open", result);
  printf("opened, PortIndex %d\n", port);

  status = print_information(&address, port);
  if (status == 0) {
    /* An inventory returns the Status of its last frame: 1 or 2 when done. */
    result = Inventory_G2(&address, 0x04, 0x00, 0, no_mask, 0, no_mask, 0, 0, 0, 0, 0, 0, 0, 0,
                          records, &first_byte, &record_bytes, &tags, port);
    if (result == 1 || result == 2) {
      print_epcs(records, record_bytes, tags);
      if (record_bytes > 0) status = read_tid(&address, records + 1, records[0], port);
    } else {
      status = fail("Inventory_G2", result);
    }
  }
  (void)close_reader(argc, port);
  printf("closed\n");
#if defined(_WIN32)
  WSACleanup();
#endif
  return status;
}
