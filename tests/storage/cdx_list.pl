#!/usr/bin/perl
# Lists one tag of a .cdx file through Debian's XBase::Index, an independent
# reader: the tag names of the file, the key and FOR expressions of the tag,
# then one "key<TAB>record" line per entry in stored order.
#   cdx_list.pl FILE TAG TYPE   (TYPE C for character keys, N for numeric)
use strict;
use XBase::Index;

my ($file, $tag, $type) = @ARGV;
binmode STDOUT;
my $index = XBase::Index->new($file, tag => $tag, type => $type)
    or die "XBase::Index: " . XBase::Index->errstr;
print "tags: ", join(",", $index->tags), "\n";
print "key: $index->{'key_string'}\n";
print "for: $index->{'for_string'}\n";
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) {
    if ($type eq 'N') {
        printf "%.17g\t%d\n", $key, $recno;
    } else {
        print "$key\t$recno\n";
    }
}
