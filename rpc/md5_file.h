// MD5 digests as 32 lower-case hexadecimal digits.
#pragma once

#include <string>

// Writes the digest of data[0..length) and a NUL into out (33 bytes); returns 0.
int md5_block(const unsigned char* data, int length, char* out);
std::string md5_string(const unsigned char* data, int length);
// Digest of a whole file; nbytes receives its size. 0, or -108 when it cannot be opened.
int md5_file(const char* path, char* out, double& nbytes);
// 32 random hexadecimal digits from /dev/random into out (33 bytes); 0 or -1.
int make_random_string(char* out);
// The account password hash: digest of the password followed by the e-mail address.
std::string get_passwd_hash(const std::string& passwd, const std::string& email_addr);
