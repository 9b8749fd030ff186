#!/usr/bin/perl
# Packs a folder tree into a compound file with OLE::Storage_Lite: folders become storages, files streams.
#   perl storage_lite_pack.pl OUT.cfb FOLDER
use strict;
use warnings;
use OLE::Storage_Lite;

sub children {
  my ($dir) = @_;
  opendir(my $dh, $dir) or die "cannot list $dir: $!";
  my @names = sort grep { $_ ne '.' && $_ ne '..' } readdir($dh);
  closedir($dh);
  my @kids;
  for my $name (@names) {
    my $path = "$dir/$name";
    if (-d $path) {
      push @kids, OLE::Storage_Lite::PPS::Dir->new(OLE::Storage_Lite::Asc2Ucs($name), undef, undef, children($path));
    } else {
      open(my $fh, '<:raw', $path) or die "cannot read $path: $!";
      local $/;
      my $data = <$fh>;
      close($fh);
      push @kids, OLE::Storage_Lite::PPS::File->new(OLE::Storage_Lite::Asc2Ucs($name), $data);
    }
  }
  return \@kids;
}

my ($out, $dir) = @ARGV;
die "usage: storage_lite_pack.pl OUT FOLDER\n" unless defined $dir;
my $root = OLE::Storage_Lite::PPS::Root->new(undef, undef, children($dir));
$root->save($out) or die "cannot write $out\n";
